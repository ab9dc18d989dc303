#pragma once
// Traces: the past drawings of the objects chosen for tracing, each kept in a
// fixed ring per object and painted under the figure.
#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "drawing_records.h"

namespace kormila {

inline constexpr std::uint16_t kMaxEnregistrements = 60000;

// One traced object's ring. The entries are the old records' geometry; a
// buffer stays tied to the genre it was made for.
struct TamponTrace {
    std::uint8_t Genre = 0;
    std::int16_t Nombre = 0;
    std::int16_t Suivant = 1; // entry written next, from 1
    std::variant<std::vector<Pixel16>, std::vector<DessinQuatre>, std::vector<DessinArc>,
                 std::vector<DessinPolygone>, std::vector<std::unique_ptr<DessinCourbe>>>
        Entrees;
};

struct TableTracesFigure {
    std::array<std::unique_ptr<TamponTrace>, 256> Tampons; // objects 9 to 255
    std::uint16_t NombreEnregistrements = 0;
};

// Entries a buffer of this genre holds (0: the genre is never traced).
int CapaciteTrace(std::uint8_t genre);
// A new ring for the genre, or nil for a genre that is never traced.
std::unique_ptr<TamponTrace> AlloueTamponTrace(std::uint8_t genre);

void ModeTrace(Figure& figure);
void ModeTraceALaDemande(Figure& figure);
void SortModeTrace(Figure& figure);
void SelectionTraceCommande(Figure& figure, int i);
void MarqueObjetsTraces(Figure& figure);
void InitTraces(Figure& figure);
void LibereTraces(Figure& figure);
void LibereTableTraces(TableTracesFigure*& table);
// Keeps the traces at their figure positions after the client size changed.
void RecaleTraces(Figure& figure);
// Copies object i's current record into its ring before the record is rebuilt.
void EnregistreTrace(Figure& figure, int i);

} // namespace kormila
