// The pairs of bounds of the running loop, kept in their own file: where the
// loop can see their values, the compiler builds each pair from a scalar in
// every operation instead of reading it whole.
#include <bit>

#include "evaluator_loop.h"

namespace kormila::execution {

#ifdef __SSE2__
const PairesBornes kPairesBornes{{std::bit_cast<double>(0x7FFF'FFFF'FFFF'FFFFull),
                                  std::bit_cast<double>(0x7FFF'FFFF'FFFF'FFFFull)},
                                 {kBorneSomme, kBorneSomme},
                                 {kBorneProduit, kBorneProduit}};
#endif

} // namespace kormila::execution
