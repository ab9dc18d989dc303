#pragma once
// The input box: the data of a construction command, one edit line for each
// datum the engine's dialog description asks for. It reads the description when
// it is made and activated, writes it back when deactivated (so names the engine
// inserts meanwhile show), and reports to its figure window by messages only.
#include <array>
#include <cstdint>
#include <string>

#include "controles_saisie.h"
#include "kormila/dialog_description.h"

namespace quelvix {

// Between the box and its figure window.
inline constexpr UINT kMsgResultatSaisie = 2023;
inline constexpr UINT kMsgApercuExpression = 2027;
inline constexpr UINT kMsgListeObjetsSaisie = 2028;
inline constexpr UINT kMsgFinListeObjets = 2031;
// Codes of kMsgResultatSaisie.
inline constexpr int kSaisieValidee = 1000, kSaisieAnnulee = 1001, kSaisieAide = 1002,
                     kSaisieExpression = 1003;

class BoiteDeSaisie : public cl::Window {
public:
    // Lays the box and its controls out at (x, y) for the description.
    BoiteDeSaisie(cl::Window* fenetre, kormila::DescriptionDialogue* description, int x, int y);

    const char* GetClassName() const override { return "BoiteDeSaisie"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    void SetupWindow() override;
    const cl::Handlers& Table() const override;

    // Controls to description, and back.
    void LitSaisie();
    void ActualiseSaisie();
    void ActiveLigne(int n);
    void ValideSaisie();
    void TraiteEntree(int w, int id);
    void TraiteTabulation(int w);
    void InsereSymbole(int k);
    void DemandeExpression();
    void DemandeListeObjets();
    void DemandeAide();

    PanneauApercu* Apercu = nullptr;
    AidePrototype* AideProto = nullptr;
    kormila::DescriptionDialogue* Description;
    int LigneCourante = 1, DerniereLigne = 0, LignePrecedente = 1;
    ListeChoix* PremiereListe = nullptr;
    ListeChoix* ListeUnites = nullptr;
    bool UnitesVisibles = false;
    // Index 0 is the unit list's label; 11 (the unit line, which a list may make
    // current) never has a control.
    std::array<NotreStatic*, 12> Libelles{};
    std::array<EditionLigne*, 12> ChampsLignes{}; // 1 to 10
    std::array<std::uint8_t, 12> ToutSelectionner{};
    std::array<BoutonSaisie*, 6> BoutonsSaisie{}; // 1 to 5
    std::array<BoutonSymbole*, 10> Symboles{};    // 1 to 9
    BoutonSaisie* BoutonDefaut = nullptr;
    int IdBoutonDefaut = 15;
    int NombreEditions = 0;
    int NombreControles = 0;
    int IndiceOk = 0;
    bool AvecExpressions = false;
    bool ListeObjetsOuverte = false;
    bool SaisieChargee = false;

    static const char* const TextesSymboles[9];

private:
    void Resultat(int code) const;
    void FermePanneaux();
    void DefautSur(int b, bool focus);
    void FocusLigne() const;
    bool PasDeE() const { return !AvecExpressions; }
    std::string LibelleLigne(int k) const;
    void RemplitListe(ListeChoix* liste, kormila::LigneDialogue& ligne);
    int LigneUnite() const { return DerniereLigne + 1; }
};

} // namespace quelvix
