#pragma once
// The real program in its window on the X display, driven by real keys, as
// its own process: waits on what the test needs, with deadlines a loaded
// machine does not reach.
#include <chrono>
#include <initializer_list>

#include "host_testing/retry.h"
#include "host_testing/x_pointer.h"
#include "host_testing/x_process_window.h"
#include "lancement.h"

namespace quelvix::test {

constexpr unsigned long kAlt = 0xFFE9, kEchap = 0xFF1B, kEntree = 0xFF0D, kF4 = 0xFFC1;

// Waits until condition() holds, for at most the delay; whether it does.
template <class Condition> bool Attend(Condition condition, int secondes = 120) {
    return host::testing::Retry(condition, std::chrono::milliseconds(25),
                                std::chrono::seconds(secondes));
}

// The program's window titled QUELVIX once it shows, with the pointer on its
// centre (the keys go to the window under the pointer); 0 when the program
// ends first or shows none.
inline unsigned long FenetreSousLePointeur(const Processus& p, host::testing::XWindowOf& x,
                                           host::testing::XPointer& pointeur) {
    unsigned long fenetre = 0;
    int cx = 0, cy = 0;
    if (!Attend([&] { return (fenetre = x.Find(p.pid, "QUELVIX")) || !p.EnCours(); }) || !fenetre ||
        !x.Centre(fenetre, cx, cy))
        return 0;
    pointeur.Move(cx, cy);
    return fenetre;
}

// Chooses an article of the Fichier menu by its keys until fait() holds. Keys
// that come while the program is still starting (its logo up, its figure not
// yet read) may be lost: the whole choice is made again, from a closed menu.
template <class Fait>
bool ChoisitDansFichier(host::testing::XPointer& pointeur,
                        std::initializer_list<unsigned long> touches, Fait fait) {
    return Attend([&] {
        for (unsigned long touche : {kEchap, kEchap})
            pointeur.Chord({touche});
        pointeur.Chord({kAlt, 'f'});
        for (unsigned long touche : touches)
            pointeur.Chord({touche});
        return Attend(fait, 5);
    });
}

} // namespace quelvix::test
