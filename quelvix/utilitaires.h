#pragma once
// Small routines the whole program shares: message boxes, string-table texts
// with "#1", "#2" placeholders, numbers as short texts, file tests, and menus
// handled through their captions. Texts are code page 1252 byte strings.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "win16/user.h"

namespace quelvix {

// Sent by the figure window to the input box or the style window when their
// object list is gone.
inline constexpr UINT kMsgFinListeObjets = 2031;

// The module whose string table TexteRessource reads (the program's own).
void FixeModuleRessources(HINSTANCE module);
HINSTANCE ModuleRessources();

// Boxes without owner, task-modal; the focus goes back where it was.
int MessageTexte(std::string_view texte, std::string_view titre);
int MessageTexteStyle(std::string_view texte, std::string_view titre, UINT style);
int MessageRessource(UINT texte, UINT titre, UINT style);

// The string resource id (at most 255 characters; empty when missing).
std::string TexteRessource(UINT id);
// The resource with its placeholders filled from valeurs (parts split at ";",
// byte 255 standing for a ";" of a value; a single placeholder takes it all).
std::string TexteRessourceParam(UINT id, std::string_view valeurs);
std::string RemplitParametres(std::string texte, std::string_view valeurs);
std::string CoupePremierePartie(std::string& reste);
std::string NombreEnTexte(double x);
std::string EnMajuscules(std::string_view s);
int CompteOccurrences(std::string_view motif, std::string_view texte);
double PlusGrandReel(double x, double y);
double PlusPetitReel(double x, double y);
int PlusGrandEntier(int a, int b);
// The smallest member of a set; 0 for an empty one.
int PremierElement(const std::bitset<256>& ensemble);
// The program's sixteen colours (0 and any other index: black).
COLORREF CouleurPalette(int indice);
void BipErreur();

// A text as the engine's counted string (length in byte 0, cut at 255).
void EnChaineComptee(std::string_view s, unsigned char (&tampon)[256]);

// File names are the host's own (UTF-8 here), byte for byte, wherever the
// program and the engine keep or pass them: nothing is converted on the way to
// a file, so every name the host has is reached. Only what is shown is in code
// page 1252 (a character it lacks shows as "?"), and only what is typed comes
// from it.
std::string NomVisible(std::string_view hote);
std::string NomHote(std::string_view saisi);
// The longest path the engine takes whole (its counted strings); a longer one
// is refused, never cut.
inline constexpr std::size_t kLongueurMaxChemin = 255;

bool ExisteFichier(const std::string& nom);
bool FichierLisible(const std::string& nom);
// 0 missing, 2 read-only, 1 otherwise.
int EtatFichier(const std::string& nom);
// Makes the folder of nom current (true when nom has none); false, the
// current folder unchanged, when it cannot be entered.
bool CheminExiste(std::string_view nom);
std::string NomSansChemin(std::string_view nom);
bool NomDosValide(std::string_view nom);

// Menus keyed by caption (compared whole, "&" included, 45 characters at most).
int PositionArticle(HMENU menu, std::string_view libelle);
HMENU MenuContenant(HMENU menu, std::string_view libelle);
void GriseCommande(HMENU menu, UINT id);
void ActiveCommande(HMENU menu, UINT id);
void CocheCommande(HMENU menu, UINT id);
void DecocheCommande(HMENU menu, UINT id);
// Appends to the popup captioned with string parent (made a popup when it is a
// plain item): a separator (id 0), a command (genre 0) or an empty popup (16).
void AjouteArticle(HMENU menu, UINT parent, UINT id, UINT genre);
void AjouteSeparateur(HMENU menu, UINT parent);
// Appends at the top level (parent 0) or beside the item captioned parent.
void AjouteEnTete(HMENU menu, UINT parent, UINT id, UINT genre);
// Inserts every item of source into cible from position on (popups as popups).
void InsereMenu(HMENU cible, HMENU source, int position);

} // namespace quelvix
