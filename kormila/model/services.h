#pragma once
// What the figure model asks of the parts of the system that live elsewhere:
// the figure's view (drawing table, framing), the prototypes, and the window
// layer (message boxes, focus, menus, the queue). The window entries are bound
// to the window layer when the library is loaded; the others at start-up. An
// entry left empty makes the call do nothing (a box answers as if closed at
// once: OK, or No for a yes/no box), so a test can run the model without a window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

struct LignePhrase;

// Values of the window layer's message-box and menu flags.
inline constexpr UINT kMB_OK = 0x0000;
inline constexpr UINT kMB_YESNO = 0x0004;
inline constexpr UINT kMB_TASKMODAL = 0x2000;
inline constexpr UINT kMB_ICONEXCLAMATION = 0x0030;
inline constexpr int kIDOK = 1;
inline constexpr int kIDYES = 6;
inline constexpr int kIDNO = 7;
inline constexpr UINT kMF_BYCOMMAND = 0x0000;
inline constexpr UINT kMF_BYPOSITION = 0x0400;
inline constexpr UINT kMF_ENABLED = 0x0000;
inline constexpr UINT kMF_GRAYED = 0x0001;
inline constexpr UINT kMF_UNCHECKED = 0x0000;
inline constexpr UINT kMF_CHECKED = 0x0008;
inline constexpr UINT kPM_REMOVE = 0x0001;
inline constexpr UINT kMF_STRING = 0x0000;
inline constexpr UINT kMF_POPUP = 0x0010;
inline constexpr UINT kMF_SEPARATOR = 0x0800;

struct ServicesVue {
    void (*InitDessins)(TableDessinsFigure*& table) = nullptr;
    // Frees a drawing table and sets the pointer to nil; the figure's destruction calls it.
    void (*LibereDessins)(TableDessinsFigure*& table) = nullptr;
    void (*CalculeCadrage)(Figure& figure) = nullptr;
    // Frees a trace table and sets the pointer to nil.
    void (*LibereTableTraces)(TableTracesFigure*& table) = nullptr;
    void (*Redessine)(Figure& figure) = nullptr;
    void (*RedessineBrutal)(Figure& figure) = nullptr;
    // Recomputes the set's objects (widened by their dependents) and repaints them.
    void (*ActualiseDependants)(Figure& figure, const Ensemble& ensemble) = nullptr;
    // The drawing area in window pixels: the client area or the frame that limits it.
    void (*CalculeZoneDessin)(Figure& figure, int& largeur, int& hauteur) = nullptr;
    // Start the trace mode, or the trace on demand.
    void (*ModeTrace)(Figure& figure) = nullptr;
    void (*ModeTraceALaDemande)(Figure& figure) = nullptr;
    // Leaves either trace mode.
    void (*SortModeTrace)(Figure& figure) = nullptr;
    // Adds the antecedents of command object i to the trace selection.
    void (*SelectionTraceCommande)(Figure& figure, int i) = nullptr;
    // After a move whose dependants were recomputed: repaints what moved.
    void (*RedessineMouvement)(Figure& figure) = nullptr;
    // Recomputes the drawing records of the set's objects and repaints in place.
    void (*RedessineEnsemble)(Figure& figure, const Ensemble& ensemble) = nullptr;
    // The framing changed: curves resampled, everything redrawn.
    void (*Recadre)(Figure& figure) = nullptr;
    // Paints the whole figure in place with its current drawing records.
    void (*PeintEnPlace)(Figure& figure) = nullptr;
    // Paints the figure once into an outside context (see client_drawing.h).
    void (*PeintDansContexte)(Figure& figure, HDC dc, int dx, int dy, Real6 facteur, bool prepare,
                              bool decoupageLogiciel) = nullptr;
    // The hourglass over a window while a long operation runs, and its end.
    void (*Sablier)(HWND fenetre) = nullptr;
    void (*FinSablier)(HWND fenetre) = nullptr;
    // Fits the figure's window to the figure after its contents were replaced.
    void (*AdapteFenetre)(Figure& figure) = nullptr;
    // Repaints the figure's window now, through its update region.
    void (*RafraichitFenetre)(Figure& figure) = nullptr;
};

// What the computation of an object made by a prototype reads of it.
struct PrototypeCalcul {
    Figure* SousFigure = nullptr;
    std::uint8_t NombreDonnes = 0;
    std::array<std::uint8_t, 41> GenresObjets{};    // numbered from 1
    std::array<std::uint16_t, 41> IndicesValeurs{}; // first value slot in the sub-figure
    std::uint8_t PremierObjetCree = 0;
    std::uint8_t CodeResultat = 0;
    std::uint8_t NombreValeursResultat = 0;
    std::uint16_t IndiceValeurResultat = 0;
};

// What the writers read of one prototype of a figure's table.
struct DescriptionPrototype {
    std::string Titre;
    // The whole block, from its first line to the end of its last, without CR LF after.
    std::string Definition;
    std::uint8_t NombreDonnes = 0;
    std::array<std::uint8_t, 10> GenresObjets{};    // numbered from 1
    std::array<std::uint8_t, 10> PositionsDonnes{}; // numbered from 1
    std::string Groupes;     // digits of the givens (result: NombreDonnes + 1) and ";"
    std::string ModeleEcrit; // the interface sentence with "#1", "#2"...
    // The interface lines naming each given, then the result (from 1).
    std::array<std::string, 11> Libelles{};
    bool AvecAide = false;
    std::string TexteAide;
};

struct ServicesPrototypes {
    // Frees the figure's prototype table and sets the pointer to nil.
    void (*LibereTablePrototypes)(Figure& figure) = nullptr;
    // Makes a prototype from the figure's input dialog; false after an error shown.
    bool (*CreePrototype)(Figure& figure) = nullptr;
    // The construction code recorded in prototype k of the owner figure; 0 when none.
    std::uint8_t (*CodePrototype)(const Figure& proprietaire, std::uint8_t k) = nullptr;
    // Prototype k of the owner figure; false when there is none. Until it is
    // bound an object made by a prototype cannot be computed and is invalid.
    bool (*PrototypeDeCalcul)(const Figure& proprietaire, std::uint8_t k,
                              PrototypeCalcul& prototype) = nullptr;
    // Prototype k (1..50) of the figure's table; false when the slot is empty.
    bool (*DecritPrototype)(const Figure& figure, std::uint8_t k,
                            DescriptionPrototype& prototype) = nullptr;
    // Tries the line against the model sentences of the owner's prototypes;
    // true when one took it (its result is then in the line's Erreur).
    bool (*AppliquePrototype)(Figure& figure, LignePhrase& ligne) = nullptr;
    // Gives the figure an empty prototype table.
    void (*InitPrototypes)(Figure& figure) = nullptr;
    // Reads the prototype block that starts at texte[position], advancing the
    // position past it and the line counter by its line ends; false after an
    // error it reported itself.
    bool (*AjoutePrototype)(Figure& figure, std::string_view texte, std::size_t& position,
                            std::uint16_t& ligne) = nullptr;
};

// The actions of the construction history (lines "Supprimer #1", "Annuler"...)
// and the start-up lines that run them ("Démarrer en exécutant ...").
struct ServicesHistorique {
    // Executes the matched line; its result goes to the line's Erreur.
    void (*ExecuteAction)(Figure& figure, LignePhrase& ligne) = nullptr;
};

struct ServicesAnnulation {
    // Files the given state of the figure as an undo snapshot; false when none
    // could be filed.
    bool (*MetAuFrigo)(Figure& figure, const Figure& etat) = nullptr;
};

// The reader and converter of the older DOS product's figure files (".qvd").
struct ServicesImport {
    // Reads the file at chemin into the (reset) figure and converts it; false when
    // the reader refused the file, after showing its own message. Empty: every
    // ".qvd" file is refused.
    bool (*ImporteFigureQuelvar)(Figure& figure, const std::string& chemin) = nullptr;
};

struct ServicesFenetres {
    int (*MessageBox)(HWND owner, const char* text, const char* caption, UINT style) = nullptr;
    void (*MessageBeep)(UINT style) = nullptr;
    HWND (*GetFocus)() = nullptr;
    HWND (*SetFocus)(HWND window) = nullptr;
    int (*GetMenuItemCount)(HMENU menu) = nullptr;
    int (*GetMenuString)(HMENU menu, UINT item, char* text, int max, UINT flags) = nullptr;
    HMENU (*GetSubMenu)(HMENU menu, int position) = nullptr;
    UINT (*EnableMenuItem)(HMENU menu, UINT item, UINT flags) = nullptr;
    DWORD (*CheckMenuItem)(HMENU menu, UINT item, UINT flags) = nullptr;
    // The engine only ever drops queued messages, so the message is not handed back;
    // true when one matched (and, with kPM_REMOVE, was taken off the queue).
    BOOL (*PeekMessage)(HWND window, UINT filtreMin, UINT filtreMax, UINT retrait) = nullptr;
    UINT (*SetTimer)(HWND window, UINT id, UINT periode) = nullptr;
    BOOL (*KillTimer)(HWND window, UINT id) = nullptr;
    // The message loop calls the function when the descriptor has something to
    // read; false when it cannot watch it.
    bool (*SurveilleDescripteur)(int fd, void (*pret)(int fd)) = nullptr;
    void (*OublieDescripteur)(int fd) = nullptr;
    HMENU (*CreateMenu)() = nullptr;
    HMENU (*CreatePopupMenu)() = nullptr;
    BOOL (*AppendMenu)(HMENU menu, UINT flags, UINT id, const char* text) = nullptr;
    BOOL (*DeleteMenu)(HMENU menu, UINT position, UINT flags) = nullptr;
    BOOL (*PostMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    LRESULT (*SendMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    // The name of the screen the program shows on ("headless" without one).
    std::string (*NomAffichage)() = nullptr;
    // Restores the window when it is minimised and brings it to the top.
    void (*AuPremierPlan)(HWND window) = nullptr;
};

// What the reminder sentences use of the formula library.
struct ServicesFormules {
    // Extents of a mixed text in character cells; ok 0 when it cannot be measured.
    void (*Encombrement)(const unsigned char* texte, double* dessus, double* dessous,
                         double* largeur, std::uint8_t* ok) = nullptr;
    void (*Dessine)(HDC dc, const unsigned char* texte, double x, double y,
                    std::uint8_t couleurFormule, std::uint8_t couleurTexte,
                    std::uint8_t typeFormule, std::uint8_t typeTexte) = nullptr;
};

// The bindings in force; start-up (or a test) fills them.
ServicesVue& Vue();
ServicesPrototypes& ServicePrototypes();
ServicesAnnulation& Annulation();
ServicesHistorique& Historique();
ServicesImport& Import();
ServicesFenetres& Fenetres();
ServicesFormules& Formules();

// The window entries bound to the real window layer, as the library puts them
// in force when it is loaded (a test restores them with this after stand-ins).
ServicesFenetres FenetresDuSysteme();

} // namespace kormila
