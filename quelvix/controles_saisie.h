#pragma once
// The controls of the input box and its two small windows. Each control turns
// the keys the box needs into messages to the box, which moves the focus and acts.
#include <cstdint>
#include <string>

#include "classlib/controls.h"

namespace quelvix {

// Messages from the controls to their box.
inline constexpr UINT kMsgLigneActive = 1043;
inline constexpr UINT kMsgInsereSymbole = 1074;
inline constexpr UINT kMsgSaisieEntree = 1134;
inline constexpr UINT kMsgSaisieTab = 1135;
inline constexpr UINT kMsgSaisieEchap = 1136;
inline constexpr UINT kMsgSaisieHaut = 1137;
inline constexpr UINT kMsgSaisieBas = 1138;
inline constexpr UINT kMsgSaisieAide = 1141;
inline constexpr UINT kMsgFermeApercu = 1144;
inline constexpr UINT kMsgAidePrototype = 1145;

// A label drawn as a mixed text (formulas between "\"); gris: on light grey.
class NotreStatic : public cl::Window {
public:
    NotreStatic(cl::Window* boite, int id, std::string texte, int x, int y, int w, int h,
                std::uint8_t typeFonte, std::uint8_t couleur, bool gris = false);
    const char* GetClassName() const override;
    void GetWindowClass(WNDCLASS& wc) const override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void FixeCouleur(std::uint8_t couleur);
    void FixeTexte(std::string texte);
    std::uint8_t Couleur() const { return couleur_; }
    const std::string& Texte() const { return texte_; }

private:
    std::string texte_;
    std::uint8_t type_, couleur_;
    bool gris_;
};

// A 3-D frame and a 3-D separator line, made of framed statics.
void CadreRelief(cl::Window* boite, int x, int y, int w, int h);
void FiletRelief(cl::Window* boite, int x, int y, int w);

class BoutonSaisie : public cl::Button {
public:
    BoutonSaisie(cl::Window* boite, int id, std::string libelle, int x, int y, int w, int h,
                 bool defaut, std::uint8_t indice);
    const cl::Handlers& Table() const override;
    std::uint8_t Indice;
};

class BoutonSymbole : public cl::Button {
public:
    BoutonSymbole(cl::Window* boite, int id, std::string texte, int x, int y, int w, int h,
                  std::uint8_t indice);
    const cl::Handlers& Table() const override;
    // Drawn by the box on WM_DRAWITEM.
    void Dessine(const DRAWITEMSTRUCT& d) const;
    // The width of a button for its text: 28 pixels, or wider for a text that the
    // centring would push past the edges.
    static int Largeur(const std::string& texte);
    std::uint8_t Indice;
    std::string Texte;
};

class EditionLigne : public cl::Edit {
public:
    EditionLigne(cl::Window* boite, int id, std::string texte, int x, int y, int w, int h,
                 std::size_t limite, std::uint8_t ligne);
    const cl::Handlers& Table() const override;
    std::uint8_t Ligne;
};

class ListeChoix : public cl::ComboBox {
public:
    ListeChoix(cl::Window* boite, int id, int x, int y, int w, std::size_t limite);
    const cl::Handlers& Table() const override;
};

// The preview of an expression; it reports to the box, which closes it.
class PanneauApercu : public cl::Window {
public:
    PanneauApercu(cl::Window* boite, int x, int y, const std::string& expression);
    void SetupWindow() override;
    const cl::Handlers& Table() const override;
};

// A prototype's help text, one line a CR.
class AidePrototype : public cl::Window {
public:
    AidePrototype(cl::Window* boite, int x, int y, const char* texte);
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    const cl::Handlers& Table() const override;
    int Largeur() const { return attr.w; }
    int Hauteur() const { return attr.h; }

private:
    std::string texte_;
};

} // namespace quelvix
