/*
 * Builds and edits the description of the input box a command opens. InitDialogueBoiteSaisie
 * resets or reuses the DescriptionDialogue held by the figure and picks a first-line kind from the
 * code lists. It fills the edit lines from the prototype service, the piloting or copy builders,
 * or the kConstructeurs table, and may add a unit line past the last one.
 * AjouteLigneDialogueFigure inserts a clicked object's name at the current line's selection, and
 * PrepareExpressionDialogueFigure turns that line into d.Expression. After command 139,
 * ActualiseApresSaisie fills a description from the chosen object's definition, which the next
 * InitDialogueBoiteSaisie reuses.
 */
#include "input_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "accessors.h"
#include "computation.h"
#include "datum_values.h"
#include "error_report.h"
#include "figure_copy.h"
#include "keyboard_piloting.h"
#include "names_markup.h"
#include "number_text.h"
#include "redraw.h"
#include "resource_text.h"
#include "sentence_writer.h"
#include "services.h"
#include "string_utils.h"
#include "style.h"

namespace kormila {

namespace {

// Options of a line of the builder table.
enum : std::uint8_t {
    kDessus = 1,       // the label stands above the edit
    kExpr = 2,         // the text is an expression
    kPeutEtreVide = 4, // the line may stay empty
    kTexteT = 8,       // "t" in a fresh description
    kNomAffichage = 16,
    kNomCommande = 32,
    kObjetModifie = 64, // the name of the object chosen for modification
    kPeriode = 128,     // the clock period
};
// Markers of the common tails, in place of a label.
enum : std::uint16_t { kPaire = 1, kAffichage, kTouche, kCommande };

struct L {
    std::uint16_t id = 0;
    std::uint8_t longueur = 0;
    std::uint16_t genre = 0;
    std::uint8_t options = 0;
};
struct Constructeur {
    std::uint8_t code;
    std::uint16_t aide;
    std::uint8_t courante; // the current line at the start when not 1
    std::array<L, 7> lignes;
};

// The lines of each construction code: label (max length, selection kind, options).
constexpr Constructeur kConstructeurs[] = {
    {1, 0, 0, {{{4473, 40, 0}}}},
    {2, 0, 0, {{{4434, 4, 0}}}},
    {3, 0, 0, {{{4474, 4, 7}, {4434, 4, 0}}}},
    {4, 0, 0, {{{4435, 8, 10}, {4434, 4, 0}}}},
    {5, 0, 0, {{{4587, 8, 11}, {4434, 4, 0}}}},
    {6, 0, 0, {{{4475, 8, 12}, {4434, 4, 0}}}},
    {7, 0, 0, {{{4439, 4, 3}, {4434, 4, 0}}}},
    {8, 0, 0, {{{4460, 4, 4}, {4434, 4, 0}}}},
    {9, 0, 0, {{{4432, 80, 95}, {4433, 80, 95}, {4434, 4, 0}}}},
    {10, 0, 0, {{{4536, 8, 21}, {4432, 80, 95}, {4434, 4, 0}}}},
    {11, 0, 0, {{{4457, 8, 11}, {4458, 80, 95}, {4434, 4, 0}}}},
    {12, 0, 0, {{{4439, 4, 3}, {4447, 80, 95}, {4434, 4, 0}}}},
    {13, 0, 0, {{{4545, 8, 12}, {4546, 8, 12}, {4547, 4, 0}}}},
    {14, 0, 0, {{{4475, 8, 12}, {4439, 4, 3}, {4548, 8, 0}}}},
    {15, 0, 0, {{{4475, 8, 12}, {4439, 4, 3}, {4550, 4, 1}, {4549, 4, 0}}}},
    {16, 0, 0, {{{4551, 4, 3}, {4552, 4, 3}, {4548, 8, 0}}}},
    {17, 0, 0, {{{4551, 4, 3}, {4552, 4, 3}, {4550, 4, 1}, {4549, 4, 0}}}},
    {18, 0, 0, {{{4435, 8, 10}, {4436, 4, 0}}}},
    {19, 0, 0, {{{4437, 12, 1}, {4591, 4, 0}}}},
    {20, 0, 0, {{{4437, 12, 1}, {4592, 4, 0}}}},
    {21, 0, 0, {{{4437, 12, 1}, {4593, 4, 0}}}},
    {22, 0, 0, {{{4437, 12, 1}, {4594, 4, 0}}}},
    {23, 0, 0, {{{4439, 4, 3}, {4438, 4, 0}}}},
    {24, 4405, 0, {{{4448, 80, 95, kDessus}, {4450, 4, 0}}}},
    {25, 0, 0, {{{4522, 80, 97, kDessus}, {4523, 80, 95}, {4525, 80, 95}, {kTouche}, {kCommande}}}},
    {26,
     0,
     2,
     {{{4576, 1, 94, kTexteT},
       {4466, 80, 95, kDessus},
       {4467, 80, 95, kDessus},
       {4579, 80, 95},
       {4575, 80, 95},
       {4464, 4, 0}}}},
    {27, 0, 0, {{{4532, 80, 95, kDessus}, {kPaire}}}},
    {28, 0, 0, {{{4533, 8, 12}, {kPaire}}}},
    {29, 0, 0, {{{4534, 4, 1}, {kPaire}}}},
    {30, 0, 0, {{{4438, 4, 1}, {4490, 80, 95}, {kPaire}}}},
    {31, 0, 0, {{{4438, 4, 1}, {4491, 4, 1}, {4492, 4, 1}, {kPaire}}}},
    {32, 0, 0, {{{4542, 8, 12}, {kPaire}}}},
    {33, 0, 0, {{{4438, 4, 1}, {4487, 80, 95}, {kPaire}}}},
    {34, 0, 0, {{{4438, 4, 1}, {4489, 12, 1}, {kPaire}}}},
    {35, 0, 0, {{{4544, 4, 14}, {kPaire}}}},
    {36, 0, 0, {{{4438, 4, 1}, {4487, 80, 95}, {4490, 80, 95}, {kPaire}}}},
    {37, 0, 0, {{{4438, 4, 1}, {4491, 4, 1}, {4492, 4, 1}, {kPaire}}}},
    {38, 0, 0, {{{4606, 80, 1, kDessus}}}},
    {39, 0, 0, {{{4512, 4, 1}, {4513, 8, 13}, {4475, 4, 0}}}},
    {40, 0, 0, {{{4512, 4, 1}, {4514, 8, 13}, {4475, 4, 0}}}},
    {41, 0, 0, {{{4435, 8, 10}, {4516, 4, 0}}}},
    {42, 0, 0, {{{4489, 12, 1}, {4515, 4, 0}}}},
    {43, 0, 0, {{{4517, 8, 12}, {4442, 4, 14}, {4518, 4, 0}}}},
    {44, 0, 0, {{{4512, 4, 1}, {4519, 80, 95, kDessus}, {4475, 4, 0}}}},
    {45, 4401, 0, {{{4521, 80, 95}, {4475, 4, 0}}}},
    {46, 0, 0, {{{4581, 80, 1, kDessus}}}},
    {47, 0, 0, {{{4580, 80, 1, kDessus}}}},
    {48, 0, 0, {{{4438, 4, 1}, {4444, 80, 95, kDessus}, {4439, 4, 0}}}},
    {49, 0, 0, {{{4438, 4, 1}, {4440, 4, 1}, {4439, 4, 0}}}},
    {50, 0, 0, {{{4437, 12, 1}, {4439, 4, 0}}}},
    {51, 0, 0, {{{4437, 12, 1}, {4439, 4, 0}}}},
    {52, 0, 0, {{{4438, 4, 1}, {4445, 8, 12}, {4439, 4, 0}}}},
    {53, 0, 0, {{{4446, 8, 10}, {4439, 4, 0}}}},
    {54, 0, 0, {{{4441, 4, 3}, {4442, 4, 14}, {4443, 4, 0}}}},
    {55, 4409, 0, {{{4452, 4, 1}, {4459, 4, 1}, {4460, 4, 0}}}},
    {56, 4409, 0, {{{4439, 4, 3}, {4452, 4, 1}, {4459, 4, 1}, {4460, 4, 0}}}},
    {57, 4409, 0, {{{4438, 4, 1}, {4452, 4, 1}, {4459, 4, 1}, {4460, 4, 0}}}},
    {58, 0, 0, {{{4577, 4, 9}, {4578, 4, 1}, {4575, 80, 95}, {4464, 4, 0}}}},
    {59, 0, 0, {{{4572, 4, 79}, {4579, 80, 95}, {4575, 80, 95}, {4464, 4, 0}}}},
    {60, 0, 0, {{{4568, 80, 1, kDessus}, {4569, 4, 0}}}},
    {61, 0, 0, {{{4571, 80, 95}, {4438, 4, 1}, {4570, 4, 1}, {4569, 4, 0}}}},
    {62, 0, 0, {{{4505, 8, 1}, {4506, 4, 0}}}},
    {63, 0, 0, {{{4507, 80, 95}, {4508, 80, 95}, {4509, 80, 95}, {4510, 80, 95}, {4506, 4, 0}}}},
    {64, 0, 0, {{{4480, 80, 95, kDessus}, {4481, 4, 0}}}},
    {65, 0, 0, {{{4483, 8, 12}, {4482, 4, 0}}}},
    {66, 0, 0, {{{4438, 4, 1}, {4482, 4, 0}}}},
    {67, 0, 0, {{{4438, 4, 1}, {4487, 80, 95}, {4488, 4, 0}}}},
    {68, 0, 0, {{{4438, 4, 1}, {4489, 12, 1}, {4488, 4, 0}}}},
    {69, 0, 0, {{{4438, 4, 1}, {4490, 80, 95}, {4493, 4, 0}}}},
    {70, 0, 0, {{{4438, 4, 1}, {4491, 4, 1}, {4492, 4, 1}, {4493, 4, 0}}}},
    {71, 0, 0, {{{4496, 4, 14}, {4497, 4, 14}, {4498, 4, 0}}}},
    {72, 0, 0, {{{4438, 4, 1}, {4487, 80, 95}, {4490, 80, 95}, {4615, 4, 0}}}},
    {73, 0, 0, {{{4438, 4, 1}, {4491, 4, 1}, {4492, 4, 1}, {4615, 4, 0}}}},
    {74, 0, 0, {{{4579, 80, 95}, {4478, 4, 0}}}},
    {75, 0, 0, {{{4579, 80, 95}, {4478, 4, 0}}}},
    {76, 0, 0, {{{4435, 8, 10}, {4553, 4, 0}}}},
    {77, 0, 0, {{{4439, 4, 3}, {4554, 4, 0}}}},
    {78, 0, 0, {{{4437, 12, 1}, {4556, 4, 0}}}},
    {79, 0, 0, {{{4475, 8, 12}, {4555, 4, 0}}}},
    {80, 0, 0, {{{4434, 4, 1}, {4475, 8, 12}, {4557, 4, 0}}}},
    {81, 0, 0, {{{4558, 80, 95}, {4559, 80, 95}, {4560, 4, 0}}}},
    {82, 0, 0, {{{4434, 4, 1}, {4561, 8, 21, kDessus}, {4562, 4, 0}}}},
    {83, 0, 0, {{{4489, 12, 1}, {4563, 4, 0}}}},
    {84, 0, 0, {{{4558, 80, 95}, {4559, 80, 95}, {4564, 4, 0}}}},
    {85, 0, 0, {{{4434, 4, 1}, {4562, 4, 0}}}},
    {86, 0, 0, {{{4434, 4, 1}, {4565, 4, 0}}}},
    {87, 0, 0, {{{4480, 80, 95}, {4562, 4, 0}}}},
    {88, 0, 0, {{{4480, 80, 95}, {4565, 4, 0}}}},
    {89, 0, 0, {{{4589, 80, 95, kDessus}, {4588, 4, 0}}}},
    {90, 0, 0, {{{4585, 1, 94}, {4586, 80, 95, kDessus}, {4572, 4, 0}}}},
    {91, 0, 0, {{{4461, 8, 1}, {4462, 4, 0}}}},
    {92,
     0,
     0,
     {{{4452, 4, 1},
       {4558, 80, 95},
       {4559, 80, 95},
       {4470, 48, 95},
       {4471, 48, 95},
       {4472, 4, 0}}}},
    {93, 0, 0, {{{4610, 80, 95}, {4611, 4, 0}}}},
    {94, 0, 0, {{{4613, 80, 95}, {4614, 9, 0, kExpr}}}},
    {95, 0, 0, {{{4432, 80, 95}, {4433, 80, 95}, {4614, 9, 0, kExpr}}}},
    {96, 0, 0, {{{4590, 4, 15}, {kAffichage}}}},
    {97, 0, 0, {{{4434, 4, 1}, {kAffichage}}}},
    {98, 0, 0, {{{4475, 8, 12}, {kAffichage}}}},
    {99, 0, 0, {{{4475, 8, 12}, {kAffichage}}}},
    {100, 4402, 0, {{{4619, 40, 0}, {4620, 40, 0}, {4621, 40, 0}, {kTouche}, {kCommande}}}},
    {101, 4402, 0, {{{4623, 80, 51, kDessus}, {kTouche}, {kCommande}}}},
    {102, 4402, 0, {{{4623, 80, 51, kDessus}, {kTouche}, {kCommande}}}},
    {103, 4402, 0, {{{4599, 80, 18, kDessus}, {4449, 7, 97}, {kCommande}}}},
    {104, 4402, 0, {{{4600, 80, 71, kDessus}, {4601, 80, 95, kDessus}, {kTouche}, {kCommande}}}},
    {105, 4402, 0, {{{4598, 80, 102, kDessus}, {4451, 7, 97}, {kCommande}}}},
    {106, 4402, 0, {{{4624, 80, 101, kDessus}, {kTouche}, {kCommande}}}},
    {107, 0, 0, {{{4434, 4, 1}, {4490, 80, 95}, {kTouche}, {kCommande}}}},
    {108, 0, 0, {{{4478, 4, 70}, {4602, 80, 95, kDessus}}}},
    {109, 0, 0, {{{4434, 4, 69}, {4603, 4, 1}}}},
    {110, 0, 0, {{{4434, 4, 69}, {4432, 40, 95, kDessus}, {4433, 40, 95, kDessus}}}},
    {111, 0, 0, {{{4512, 4, 1}, {4610, 80, 95}, {4468, 80, 95}, {4475, 4, 0}}}},
    {112, 0, 0, {{{4536, 8, 21}, {4434, 4, 0}}}},
    {113, 4406, 0, {{{4599, 80, 18, kDessus}, {4449, 7, 97}, {kCommande}}}},
    {114, 0, 0, {{{4537, 4, 71, kDessus}, {kTouche}, {kCommande}}}},
    {115, 0, 0, {{{4478, 4, 0}}}},
    {116, 0, 0, {{{4478, 4, 0}}}},
    {117, 0, 0, {{{4475, 8, 12}, {4434, 4, 1}, {4503, 4, 0}}}},
    {118, 4404, 0, {{{4504, 80, 95}, {4503, 4, 0}}}},
    {119, 0, 0, {{{kTouche}, {kCommande}}}},
    {120,
     4407,
     2,
     {{{4524, 1, 94, kTexteT},
       {4463, 80, 95, kDessus},
       {4579, 80, 95},
       {4575, 80, 95},
       {4464, 4, 0}}}},
    {121, 0, 0, {{{4465, 80, 95, kDessus}, {4579, 80, 95}, {4575, 80, 95}, {4464, 4, 0}}}},
    {122, 0, 0, {{{4529, 4, 22}, {4612, 80, 95}, {4520, 4, 0}}}},
    {137, 4402, 0, {{{4474, 4, 7}, {4597, 80, 103, kDessus}}}},
    {138, 4402, 0, {{{4595, 80, 20, kDessus}, {4596, 80, 0, kDessus}}}},
    {139, 0, 0, {{{4604, 10, 96, kObjetModifie}}}},
    // The model sentence is capped at what a line can hold: longer would be cut unseen.
    {143,
     0,
     0,
     {{{4502, 40, 94, kDessus},
       {4499, 80, 0, kDessus | kPeutEtreVide},
       {4500, 9, 0},
       {4501, 80, 0, kDessus}}}},
    {148, 0, 0, {{{4479, 8, 94, kPeriode}}}},
    {149, 0, 0, {{{4484, 80, 95}, {4485, 80, 95, kDessus}, {4529, 1, 0}}}},
    {150, 0, 0, {{{4484, 80, 95}, {4494, 80, 95}, {4485, 80, 95, kDessus}, {4529, 1, 0}}}},
    {151,
     0,
     0,
     {{{4484, 80, 95}, {4494, 80, 95}, {4495, 80, 95}, {4485, 80, 95, kDessus}, {4529, 1, 0}}}},
    {152, 0, 0, {{{4453, 4, 1}, {4454, 4, 1}, {4481, 4, 0}}}},
    {153, 0, 0, {{{4453, 4, 1}, {4454, 4, 1}, {kPaire}}}},
    {173, 0, 0, {{{4511, 8, 1}, {4475, 4, 0}}}},
    {174, 0, 0, {{{4435, 8, 10}, {kAffichage}}}},
    {175, 0, 0, {{{4437, 12, 1}, {kAffichage}}}},
    {176, 0, 0, {{{4489, 12, 1}, {kAffichage}}}},
    {177, 0, 0, {{{4542, 8, 12}, {4627, 8, 12}, {kPaire}}}},
    {178, 0, 0, {{{4628, 80, 0, kDessus | kExpr}, {4617, 4, 0, kNomAffichage}}}},
};

constexpr std::uint8_t kCodesRepere[] = {2,  9,  26, 44, 45, 59,  63,  79,  85,  86, 87,
                                         88, 95, 97, 98, 99, 110, 118, 120, 121, 122};
constexpr std::uint8_t kCodesAngle[] = {12, 33, 36, 67, 72, 83, 84, 176};
constexpr std::uint8_t kCodesUnite[] = {11, 48, 76, 77, 78, 80, 81, 174, 175};
// Commands that get an extra unit line past their last edit line, filled from ListeUnites, when a
// unit is accessible and room remains.
constexpr std::uint8_t kCodesLigneUnite[] = {
    9,  10, 12, 24, 25, 26, 27, 30, 33, 36, 44, 45,  58,  59,  61,  63,  64,  67,  69, 72,
    74, 75, 84, 87, 88, 89, 90, 92, 93, 94, 95, 111, 118, 120, 121, 122, 149, 150, 151};

template <std::size_t N> bool Dans(const std::uint8_t (&codes)[N], int code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Searches the table linearly by code. It returns nullptr for codes without an entry, and those
// codes then get no table lines.
const Constructeur* ConstructeurDe(int code) {
    for (const auto& c : kConstructeurs)
        if (c.code == code)
            return &c;
    return nullptr;
}

using Ligne80 = core::CountedString<80>;

// Holds line texts in an 80-character counted string; longer input is cut at 80.
Ligne80 Cut80(std::string_view s) {
    return Ligne80::from(s.substr(0, 80), core::Overflow::Cut);
}

std::string Mot(std::uint16_t numero) {
    return std::string(ChaineRessource(numero).view());
}

// An object is listed only when it is in range, built with the given construction code, and not
// marked by AccesInterdit.
bool AccessibleParCode(const Figure& f, int i, int code) {
    return i >= 1 && i <= f.NombreObjets &&
           f.ObjetsFigure[static_cast<std::size_t>(i)].CodeConstruction == code &&
           !AccesInterdit(f.ObjetsFigure[static_cast<std::size_t>(i)]);
}

// The default first, then the predefined one, then every accessible user object of the code.
std::string Liste(const Figure& f, int defaut, int predefini, int code) {
    // Joins the names with ';' and cuts the whole list to 80 characters, so names near the end can
    // be partly dropped.
    std::string s(NomObjet(f, defaut).view());
    if (defaut != predefini)
        s.append(1, ';').append(NomObjet(f, predefini).view());
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (i != defaut && AccessibleParCode(f, i, code))
            s.append(1, ';').append(NomObjet(f, i).view());
    return s.substr(0, 80);
}

// Changes figure state: a default repère that is 0, beyond the object count or inaccessible is
// reset to object 4. The result lists that default first, then object 4 when different, then the
// other code-92 objects.
std::string ListeReperes(Figure& f) {
    const int r = f.RepereParDefaut;
    if (r == 0 || r > f.NombreObjets || AccesInterdit(f.ObjetsFigure[static_cast<std::size_t>(r)]))
        f.RepereParDefaut = 4;
    return Liste(f, f.RepereParDefaut, 4, 92);
}

// Works like ListeReperes for units: the default falls back to object 7, and the other listed
// objects are those of code 93.
std::string ListeUnites(Figure& f) {
    const int u = f.UniteParDefaut;
    if (u == 0 || u > f.NombreObjets || AccesInterdit(f.ObjetsFigure[static_cast<std::size_t>(u)]))
        f.UniteParDefaut = 7;
    return Liste(f, f.UniteParDefaut, 7, 93);
}

// "Af0", "Af1"...: the first that names no object.
std::string NomLibre(const Figure& f, std::string_view prefixe) {
    // Tries suffixes 0, 1, 2... until ObjetDeNom returns 0. Example: with Af0 and Af1 taken, the
    // result is Af2.
    for (int n = 0;; ++n) {
        std::string nom = std::string(prefixe) + std::to_string(n);
        if (ObjetDeNom(f, nom) == 0)
            return nom;
    }
}

// Callers put the option that is currently in force first, and swap the two ids when the other one
// holds.
std::string DeuxChoix(std::uint16_t premier, std::uint16_t second) {
    return Mot(premier) + ";" + Mot(second);
}

// Expands a tail marker into its fixed lines by recursion: kPaire and kAffichage give two lines
// each, kTouche and kCommande one each. Any other id appends one line through AjouteLigneDialogue,
// then applies the option bits to it. A refused line gets no options. On a reused description
// kTexteT is skipped, so the first step's text stays; the name, modified-object and period options
// still write.
void AjouteLigne(Figure& f, DescriptionDialogue& d, bool reutilise, const L& l) {
    switch (l.id) {
    case kPaire:
        AjouteLigne(f, d, reutilise, {4530, 80, 1, kDessus});
        AjouteLigne(f, d, reutilise, {4531, 80, 0, kDessus});
        return;
    case kAffichage:
        AjouteLigne(f, d, reutilise, {4618, 10, 94});
        AjouteLigne(f, d, reutilise, {4617, 4, 0, kNomAffichage});
        return;
    case kTouche:
        AjouteLigne(f, d, reutilise, {4622, 7, 97});
        return;
    case kCommande:
        AjouteLigne(f, d, reutilise, {4538, 4, 0, kNomCommande});
        return;
    default:
        break;
    }
    if (!AjouteLigneDialogue(d, l.id, l.longueur, l.genre))
        return;
    auto& ligne = d.LignesDialogue[d.DerniereLigne];
    if (l.options & kDessus)
        EffaceDrapeauLigne(d);
    if (l.options & kExpr)
        ligne.EstExpression = true;
    if (l.options & kPeutEtreVide)
        ligne.PeutEtreVide = true;
    if ((l.options & kTexteT) && !reutilise)
        ligne.TexteLigne = Cut80("t");
    // A display or command line left empty gets the first free name made of "Af" or "Cm" and a
    // number.
    if ((l.options & (kNomAffichage | kNomCommande)) && ligne.TexteLigne.empty())
        ligne.TexteLigne = Cut80(NomLibre(f, (l.options & kNomAffichage) ? "Af" : "Cm"));
    if ((l.options & kObjetModifie) && f.ObjetModifie != 0 && f.ObjetModifie <= f.NombreObjets)
        ligne.TexteLigne = NomObjet(f, f.ObjetModifie);
    if (l.options & kPeriode)
        ligne.TexteLigne = Cut80(std::to_string(f.PeriodeHorloge));
}

void LignesCopieImpression(Figure& f, DescriptionDialogue& d, int commande) {
    AjouteLigne(f, d, false, {4528, 4, 94});
    d.UnitesSeparees = true;
    d.GenrePremiereLigne = '1';
    const int taille = OptionsCopie(f, commande == 172).millimetres;
    if (f.ImageLimitee) {
        d.IdAide = 4408;
    } else {
        AjouteLigne(f, d, false, {4616, 6, 7});
        const int cadre = commande == 172 ? f.CadreCopie : f.CadreImpression;
        d.LignesDialogue[2].TexteLigne =
            cadre != 0 && cadre <= f.NombreObjets ? NomObjet(f, cadre) : Cut80(Mot(4765));
    }
    if (taille != 0)
        d.LignesDialogue[1].TexteLigne = Cut80(std::to_string(taille));
    d.LigneUnite = d.UnitesVisibles = true;
    // Places the size-mode choice one past DerniereLigne without counting it as an edit line;
    // LigneUnite marks that it is there. The order of the choice follows whether the stored mode
    // is 'F'.
    auto& u = d.LignesDialogue[static_cast<std::size_t>(d.DerniereLigne + 1)];
    u.IdLibelle = 4527;
    u.LongueurMaxi = 22;
    u.TexteLigne = Cut80(OptionsCopie(f, commande == 172).taille == 'F' ? DeuxChoix(4756, 4760)
                                                                        : DeuxChoix(4760, 4756));
}

// Picks the unit wording for a piloted object by its construction code. Codes 1 and 3, and code 5
// on antecedent 2 or 3, give word 4760. Codes 4 and 5 name the segment of their first two
// antecedents, as in [AB]. Code 6 does the same when it has a second antecedent, otherwise it
// names a code-111 first antecedent, or falls back to 4760. Code 7 and all other codes format the
// first antecedent's name with their own resource.
std::string TexteUnitePilote(const Figure& f, int i) {
    const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
    const int a1 = o.NombreAntecedents >= 1 ? Antecedent(f, i, 1) : 0;
    const int a2 = o.NombreAntecedents >= 2 ? Antecedent(f, i, 2) : 0;
    const auto nom = [&](int k) { return std::string(NomObjet(f, k).view()); };
    const auto segment = [&] { return std::string(1, '[').append(nom(a1)).append(nom(a2)) + ']'; };
    const auto avec = [&](std::uint16_t numero, const std::string& arg) {
        return std::string(ChaineRessourceArguments(numero, arg).view());
    };
    switch (o.CodeConstruction) {
    case 1:
    case 3:
        return Mot(4760);
    case 5:
        if (a1 == 2 || a1 == 3)
            return Mot(4760);
        [[fallthrough]];
    case 4:
        return avec(4759, segment());
    case 6:
        if (a2 != 0)
            return avec(4759, segment());
        if (a1 != 0 && f.ObjetsFigure[static_cast<std::size_t>(a1)].CodeConstruction == 111)
            return avec(4761, nom(a1));
        return Mot(4760);
    case 7:
        return avec(4757, nom(a1));
    default:
        return avec(4758, nom(a1));
    }
}

void LignesPilotage(Figure& f, DescriptionDialogue& d, bool reutilise) {
    d.IdAide = 4400;
    AjouteLigne(f, d, reutilise, {4535, 40, 95});
    d.UnitesSeparees = true;
    d.GenrePremiereLigne = '1';
    const int p = f.ObjetPilote;
    if (p == 0 || p > f.NombreObjets)
        return;
    d.TexteAide = NomObjet(f, p);
    d.LignesDialogue[1].TexteLigne = Cut80(TextePasPilotage(f, p));
    const auto& o = f.ObjetsFigure[static_cast<std::size_t>(p)];
    auto& u = d.LignesDialogue[2];
    const int code = o.CodeConstruction;
    if (code == 1 || (code >= 3 && code <= 8)) {
        d.LigneUnite = d.UnitesVisibles = true;
        u.IdLibelle = 4540;
        const std::string largeur = Mot(4756), unite = TexteUnitePilote(f, p);
        const bool bit4 = (o.Drapeaux & kDrapeauBit4) != 0;
        const bool largeurDAbord = (code == 4 || code == 7 || code == 8) ? bit4 : !bit4;
        u.TexteLigne = Cut80(largeurDAbord ? largeur + ";" + unite : unite + ";" + largeur);
        u.LongueurMaxi = static_cast<std::uint8_t>(
            std::min<std::size_t>(std::max(largeur.size(), unite.size()), 80));
    } else if (code == 74 || code == 75) {
        d.LigneUnite = d.UnitesVisibles = true;
        u.IdLibelle = 4605;
        u.LongueurMaxi = 10;
        if (!reutilise)
            u.TexteLigne =
                Cut80((o.Drapeaux & kDrapeauBit4) ? DeuxChoix(4762, 4763) : DeuxChoix(4763, 4762));
    }
}

void LignesPrototype(Figure& f, DescriptionDialogue& d, int numero) {
    DescriptionPrototype p;
    if (!ServicePrototypes().DecritPrototype ||
        !ServicePrototypes().DecritPrototype(f, static_cast<std::uint8_t>(numero), p))
        return;
    d.NumeroPrototype = static_cast<std::uint8_t>(numero);
    d.TitrePrototypeGarde = std::make_unique<const std::string>(std::move(p.Titre));
    d.TitrePrototype = d.TitrePrototypeGarde->c_str();
    d.AidePrototypeGardee =
        p.AvecAide ? std::make_unique<const std::string>(std::move(p.TexteAide)) : nullptr;
    d.TexteAidePrototype = p.AvecAide ? d.AidePrototypeGardee->c_str() : nullptr;
    const int n = std::min<int>(p.NombreDonnes, kDerniereLigneEdition - 1);
    d.DerniereLigne = static_cast<std::uint8_t>(n + 1);
    for (int k = 1; k <= n + 1; ++k) {
        auto& l = d.LignesDialogue[static_cast<std::size_t>(k)];
        l.TexteLibelle = Cut80(p.Libelles[static_cast<std::size_t>(k)]);
        l.IdLibelle = 1;
        l.LibelleACote = true;
        l.PeutEtreVide = false;
        const bool derniere = k == n + 1;
        const int genre = derniere ? 0 : p.GenresObjets[static_cast<std::size_t>(k)];
        l.EstExpression = !derniere && (genre == 8 || genre == 14);
        // Example: genre 3 gets length 8 and kind 12; genres 8 and 14 are 80-character expressions
        // with kind 95; every other genre gets length 4.
        l.LongueurMaxi = derniere ? 4 : genre == 3 ? 8 : (genre == 8 || genre == 14) ? 80 : 4;
        switch (derniere ? 0 : genre) {
        case 1:
            l.GenreSelection = 1;
            break;
        case 3:
            l.GenreSelection = 12;
            break;
        case 5:
            l.GenreSelection = 3;
            break;
        case 7:
            l.GenreSelection = 5;
            break;
        case 8:
        case 14:
            l.GenreSelection = 95;
            break;
        case 10:
            l.GenreSelection = 86;
            break;
        case 15:
            l.GenreSelection = 14;
            break;
        default:
            l.GenreSelection = 0;
            break;
        }
    }
}

void LignePremiere(Figure& f, DescriptionDialogue& d, bool reutilise) {
    auto& l = d.LignesDialogue[0];
    const auto texte = [&](const std::string& s) {
        if (!reutilise)
            l.TexteLigne = Cut80(s);
    };
    switch (d.GenrePremiereLigne) {
    case '.':
        if (SansRepereUtilisateur(f))
            break;
        l.IdLibelle = 4607, l.LongueurMaxi = 4;
        texte(ListeReperes(f));
        break;
    case '/':
        if (SansUniteAccessible(f))
            break;
        l.IdLibelle = 4608, l.LongueurMaxi = 4;
        texte(ListeUnites(f));
        break;
    case '0': {
        l.IdLibelle = 4609;
        texte(f.DegresParDefaut ? DeuxChoix(2293, 2294) : DeuxChoix(2294, 2293));
        l.LongueurMaxi = static_cast<std::uint8_t>(std::max(Mot(2293).size(), Mot(2294).size()));
        break;
    }
    case '1': {
        const int c = f.CommandeEnCours;
        bool oui = false;
        if (c == 172 || c == 210) {
            l.IdLibelle = c == 172 ? 4455 : 4526;
            oui = OptionsCopie(f, c == 172).couleur == 'C';
        } else {
            l.IdLibelle = 4539;
            const int p = f.ObjetPilote;
            oui = p != 0 && p <= f.NombreObjets &&
                  !(f.ObjetsFigure[static_cast<std::size_t>(p)].Drapeaux & kDrapeauNonModifiable);
        }
        texte(oui ? DeuxChoix(4754, 4755) : DeuxChoix(4755, 4754));
        l.LongueurMaxi = 3;
        break;
    }
    case '2':
        l.IdLibelle = 4625, l.LongueurMaxi = 6;
        texte(DeuxChoix(2305, 2306));
        break;
    default:
        break;
    }
}

} // namespace

// Deleting a null pointer does nothing, so this may run when there is no description. The pointer
// is cleared so later code sees none.
void LibereDialogueFigure(Figure& f) {
    delete f.DialogueFigure;
    f.DialogueFigure = nullptr;
}

void InitDialogueBoiteSaisie(Figure& f) {
    // The second step of command 139 reuses the description DescriptionModification built, keeping
    // its texts. A prototype description is left entirely as it is, since this function would not
    // rebuild it.
    const bool deuxiemeEtape = f.CommandePrecedente == 139 && f.DialogueFigure;
    if (deuxiemeEtape && f.DialogueFigure->EstPrototype)
        return;
    const bool reutilise = deuxiemeEtape;
    if (!reutilise) {
        LibereDialogueFigure(f);
        f.DialogueFigure = new DescriptionDialogue{};
    }
    DescriptionDialogue& d = *f.DialogueFigure;
    const int c = f.CommandeEnCours;
    // Codes 1001 to 1050 are prototypes numbered c - 1000 and use dialogue command 167. Other
    // codes keep only their low byte.
    d.EstPrototype = c >= 1001 && c <= 1050;
    d.TitreDialogue = 0;
    d.IdAide = 0;
    d.TexteAide.clear();
    d.GenrePremiereLigne = '-';
    d.LigneUnite = d.UnitesVisibles = d.UnitesSeparees = false;
    d.LigneCourante = 1;
    d.DebutSelection = d.FinSelection = 0;
    d.DerniereLigne = 0;
    d.CommandeDialogue = d.EstPrototype ? 167 : static_cast<std::uint8_t>(c & 0xFF);
    d.Expression.clear();
    // A new description starts with empty texts; the second step keeps the first's.
    for (auto& l : d.LignesDialogue) {
        l.IdLibelle = 0;
        l.LibelleACote = true;
        l.PeutEtreVide = false;
        l.GenreSelection = 0;
        l.EstExpression = false;
    }
    // Uses title resource 4000 + c for commands below 1000; for example, command 24 gets title
    // 4024.
    if (c < 1000)
        d.TitreDialogue = static_cast<std::uint16_t>(4000 + c);
    if (c < 256) {
        if (Dans(kCodesRepere, c))
            d.GenrePremiereLigne = '.';
        else if (Dans(kCodesAngle, c))
            d.GenrePremiereLigne = '0';
        else if (Dans(kCodesUnite, c))
            d.GenrePremiereLigne = '/';
    }
    // Command 117 overrides any list match with kind '2'.
    if (c == 117)
        d.GenrePremiereLigne = '2';
    if (d.EstPrototype) {
        LignesPrototype(f, d, c - 1000);
    } else if (c == 163) {
        LignesPilotage(f, d, reutilise);
    } else if (c == 172 || c == 210) {
        LignesCopieImpression(f, d, c);
    } else if (const Constructeur* k = ConstructeurDe(c)) {
        d.IdAide = k->aide;
        if (k->courante)
            d.LigneCourante = k->courante;
        for (const L& l : k->lignes)
            if (l.id)
                AjouteLigne(f, d, reutilise, l);
    }
    LignePremiere(f, d, reutilise);
    // Adds the unit line one past the last edit line, but only while DerniereLigne + 1 stays at
    // most kDerniereLigneEdition + 1.
    if (c < 256 && Dans(kCodesLigneUnite, c) && !SansUniteAccessible(f) &&
        d.DerniereLigne < kDerniereLigneEdition + 1) {
        d.LigneUnite = true;
        auto& u = d.LignesDialogue[static_cast<std::size_t>(d.DerniereLigne + 1)];
        u.IdLibelle = 4608;
        u.LongueurMaxi = 4;
        if (!reutilise)
            u.TexteLigne = Cut80(ListeUnites(f));
    }
}

// Replaces the current line's selection with nom and puts the caret after it. It returns 0 without
// a dialogue. When text plus name exceed LongueurMaxi it returns that length and leaves the text
// unchanged; otherwise it returns the new caret. Example: text "AB", selection 1..1, nom "C",
// maximum 4 gives "ACB" and caret 2.
std::uint16_t AjouteLigneDialogueFigure(Figure& f, std::string_view nom) {
    if (!f.DialogueFigure)
        return 0;
    DescriptionDialogue& d = *f.DialogueFigure;
    auto& l = d.LignesDialogue[std::min<std::size_t>(d.LigneCourante, kLignesDialogue - 1)];
    const std::string texte(l.TexteLigne.view());
    // The room is counted on the whole text, the selection included.
    const std::size_t longueur = texte.size() + nom.size();
    if (longueur > l.LongueurMaxi)
        return static_cast<std::uint16_t>(longueur);
    // Clamps the selection bounds into the text, with the end never before the start.
    const std::size_t debut = std::min<std::size_t>(d.DebutSelection, texte.size());
    const std::size_t fin = std::clamp<std::size_t>(d.FinSelection, debut, texte.size());
    l.TexteLigne = Cut80(texte.substr(0, debut) + std::string(nom) + texte.substr(fin));
    d.DebutSelection = d.FinSelection =
        static_cast<std::uint16_t>(std::min<std::size_t>(debut + nom.size(), 80));
    return d.DebutSelection;
}

// Trims the current line into d.Expression and sets ok false when it is empty. Depending on the
// command and line, it then adds a prefix and converts through ExpressionEnFormule, or marks up
// lists, names or assignments. The converted text is kept only when the error code stays below
// 516. A code of 516 or more is shown in the host window and leaves ok false.
void PrepareExpressionDialogueFigure(Figure& f, bool& ok) {
    ok = false;
    if (!f.DialogueFigure)
        return;
    DescriptionDialogue& d = *f.DialogueFigure;
    const int ligne = std::min<int>(d.LigneCourante, kLignesDialogue - 1);
    Texte e = TexteDe(d.LignesDialogue[static_cast<std::size_t>(ligne)].TexteLigne.view());
    OteEspacesExtremes(e);
    d.Expression = e;
    ok = !e.empty();
    if (!ok)
        return;
    const int c = f.CommandeEnCours;
    const int derniere = d.DerniereLigne;
    std::uint16_t erreur = 0;
    const auto formule = [&](std::string_view prefixe) {
        Texte t = TexteDe(std::string(prefixe) + std::string(d.Expression.view()));
        ExpressionEnFormule(f, t, erreur);
        if (erreur < 516)
            d.Expression = t;
    };
    const auto marquage = [&](auto&& operation) {
        std::string s(d.Expression.view());
        operation(s);
        if (erreur < 516)
            d.Expression = TexteDe(s);
    };
    const auto liste = [&] {
        marquage([&](std::string& s) { VerifieListeExpressions(f, s, erreur); });
    };
    const auto parametre = [&] {
        const auto p = d.LignesDialogue[1].TexteLigne.view();
        if (p.empty())
            erreur = 587;
        else
            formule(std::string(p) + ";");
    };
    if (c == 24) {
        marquage([&](std::string& s) { BaliseListePointsPonderes(f, s, erreur); });
    } else if (c == 26 && (ligne == 2 || ligne == 3)) {
        parametre();
    } else if (c == 26 && ligne == 4) {
        liste();
    } else if (c == 90) {
        parametre();
    } else if ((c == 59 || c == 122) && ligne == 2) {
        liste();
    } else if ((c == 94 || c == 95) && ligne == derniere) {
        marquage([&](std::string& s) { BaliseNomVecteur(s, erreur); });
    } else if (c == 104) {
        marquage([&](std::string& s) { BaliseListeAffectation(f, s, erreur); });
    } else if (c == 120 && ligne == 2) {
        parametre();
    } else if (c == 120 && ligne == 3) {
        liste();
    } else if (c == 74 || c == 75) {
        liste();
    } else if (c == 121 && ligne == 1) {
        formule("X;");
    } else if (c == 121 && ligne == 2) {
        liste();
    } else if (c == 149 && ligne == 2) {
        formule("n;");
    } else if ((c == 150 && ligne == 3) || (c == 151 && ligne == 4)) {
        // Commands 150 and 151 take the name on their last line. Its first character must be a
        // letter A-Z or a-z other than 'n', and it becomes the suffix ";x". An empty name gives
        // error 561 and a bad letter gives 579.
        const auto nom = d.LignesDialogue[static_cast<std::size_t>(derniere)].TexteLigne.view();
        const char l0 = nom.empty() ? 0 : nom[0];
        if (nom.empty())
            erreur = 561;
        else if (!((l0 >= 'A' && l0 <= 'Z') || (l0 >= 'a' && l0 <= 'z')) || l0 == 'n')
            erreur = 579;
        else
            formule(std::string(";") + l0);
    } else if (c == 178) {
        // Command 178 goes through PrepareTexteAffichage with no error code, so ok stays true.
        Texte t = d.Expression;
        PrepareTexteAffichage(f, t);
        d.Expression = t;
    } else {
        // Any other command or line gets a plain conversion with no prefix.
        formule("");
    }
    ok = erreur < 516;
    if (!ok)
        AfficheErreur(f.FenetreHote, erreur);
}

namespace {

// Fills the description of object m's own definition for the second step of a modification.
void DescriptionModification(Figure& f) {
    // Objects 1 to 8 are never redescribed.
    const int m = f.ObjetModifie;
    if (m < 9 || m > f.NombreObjets)
        return;
    bool marque = false;
    Texte champs = TexteDe(DecritObjet(f, m, StylePhrase::Analyse, marque));
    const auto& o = f.ObjetsFigure[static_cast<std::size_t>(m)];
    // CommandeEnCours becomes the object's construction code, so the next InitDialogueBoiteSaisie
    // builds that command's lines over the texts set here.
    f.CommandeEnCours = o.CodeConstruction;
    LibereDialogueFigure(f);
    f.DialogueFigure = new DescriptionDialogue{};
    DescriptionDialogue& d = *f.DialogueFigure;
    d.LigneCourante = 1;
    d.GenrePremiereLigne = '-';
    // A prototype's description is not rebuilt by the second step: its labels stand beside.
    for (auto& l : d.LignesDialogue)
        l.LibelleACote = true;
    const auto champ = [&] { return std::string(PreleveElement(champs).view()); };
    if (o.IndicePrototype != 0) {
        d.EstPrototype = true;
        LignesPrototype(f, d, o.IndicePrototype);
        for (int k = 1; k <= d.DerniereLigne; ++k)
            d.LignesDialogue[static_cast<std::size_t>(k)].TexteLigne = Cut80(champ());
        return;
    }
    const int c = o.CodeConstruction;
    std::string premier;
    // Rebuilds a ';' list with premier first, followed by every other non-empty name, with the
    // copy of premier dropped. Example: premier "R1" and list "R0;R1;R2" give "R1;R0;R2".
    const auto autres = [&](const std::string& liste) {
        std::string s = premier;
        std::size_t p = 0;
        while (p <= liste.size()) {
            const std::size_t q = std::min(liste.find(';', p), liste.size());
            const std::string nom = liste.substr(p, q - p);
            if (!nom.empty() && nom != premier)
                s += ";" + nom;
            p = q + 1;
        }
        return s;
    };
    auto& l0 = d.LignesDialogue[0];
    if (Dans(kCodesRepere, c)) {
        premier = champ();
        l0.TexteLigne = Cut80(autres(ListeReperes(f)));
    } else if (Dans(kCodesAngle, c) || c == 117) {
        // Angle commands and command 117 keep the recorded word first and put the other word of
        // their pair second.
        premier = champ();
        const std::uint16_t a = c == 117 ? 2305 : 2293, b = c == 117 ? 2306 : 2294;
        const std::string autre = premier == Mot(a) ? Mot(b) : Mot(a);
        l0.TexteLigne = Cut80(premier + ";" + autre);
        l0.LongueurMaxi = static_cast<std::uint8_t>(std::max(Mot(a).size(), Mot(b).size()));
    } else if (Dans(kCodesUnite, c)) {
        premier = champ();
        l0.TexteLigne = Cut80(autres(ListeUnites(f)));
    }
    for (int k = 1; k < kLignesDialogue && !champs.empty(); ++k)
        d.LignesDialogue[static_cast<std::size_t>(k)].TexteLigne = Cut80(champ());
}

} // namespace

// Records the command as the previous one, which InitDialogueBoiteSaisie tests to recognise the
// second step of 139. Command 172 copies the figure, 139 prepares that second step, and every
// other command redraws and marks the figure modified.
void ActualiseApresSaisie(Figure& f) {
    f.CommandePrecedente = f.CommandeEnCours;
    switch (f.CommandeEnCours) {
    case 172:
        CopieFigure(f, true);
        break;
    case 139:
        DescriptionModification(f);
        break;
    default:
        Redessine(f);
        f.Modifiee = true;
        break;
    }
}

// Applies the current style tool to object i. A genre-16 object with kStyleCache set, under tool
// 41, gets style 41 and is recomputed, which always counts as a change. Otherwise nothing more
// happens when the style comes out unchanged. A change marks the figure modified and redraws it.
void ModifieStyleObjet(Figure& f, int i) {
    if (i < 1 || i > f.NombreObjets)
        return;
    auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
    if (o.GenreObjet == 16 && (o.StyleObjet & kStyleCache) && f.OutilStyle == 41) {
        AppliqueStyle(41, o.StyleObjet, o.EstCourbe);
        CalculeObjet(f, i);
    } else {
        const std::uint16_t avant = o.StyleObjet;
        AppliqueStyle(f.OutilStyle, o.StyleObjet, o.EstCourbe);
        if (o.StyleObjet == avant)
            return;
    }
    f.Modifiee = true;
    Redessine(f);
}

} // namespace kormila
