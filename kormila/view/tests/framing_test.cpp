// The framing and its view transform, through a host window of 400 x 300: the
// keys and commands that pan and zoom, the framing line and the export that
// sets the framing, as a host reaches them.
#include <cmath>

#include "framing.h"
#include "host_window.h"
#include "win16/module.h"

namespace kormila {
namespace {

using test::FenetreFigure;

class Cadrage : public FenetreFigure {
protected:
    void Caracteres(std::string_view texte) {
        display->text(texte);
        win16::RunUntilIdle();
    }
    void ShiftFleche(std::uint16_t scancode) {
        display->key_press(host::scan::LeftShift);
        win16::RunUntilIdle();
        display->key(scancode);
        win16::RunUntilIdle();
        display->key_release(host::scan::LeftShift);
        win16::RunUntilIdle();
    }
    std::string LigneRoxy() {
        std::string texte(kTailleTexteFigure, '\0');
        REMPLITTEXTEFIGURE(f.get(), texte.data());
        const auto debut = texte.find("Position de Roxy");
        return texte.substr(debut, texte.find("\r\n", debut) - debut);
    }
};

// A scale that is not positive is refused with its message: the framing, the
// initial framing and Roxy stay, and pan and zoom still move the view.
TEST_F(Cadrage, ANonPositiveScaleIsRefused) {
    const std::uint16_t roxy = f->ObjetsFigure[4].StyleObjet;
    for (Real6 echelle : {-20.0, 0.0, std::nan("")}) {
        win16::AnswerMessageBoxes({IDOK});
        const auto avant = win16::MessageBoxHistory().size();
        INITREPEREQV(f.get(), 1, 2, echelle, 0x0004);
        ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1) << echelle;
        EXPECT_NE(win16::MessageBoxHistory().back().text.find("Nombre incorrect"),
                  std::string::npos);
        EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0})) << echelle;
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
        EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, roxy);
    }
    f->Modifiee = false;
    ShiftFleche(host::scan::Right);
    EXPECT_EQ(f->Cadrage[1], 5);
    EXPECT_EQ(f->OrigineX, 207.5);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: -5.25, Xmax: 4.75, Ymax: 5");
}

// A framing whose scale cannot be drawn (an imported figure may bring one)
// is never reported as changed: pan, zoom and the way back are refused.
TEST_F(Cadrage, NoChangeIsReportedOnAFramingThatCannotBeDrawn) {
    f->Cadrage = {-20, 0, 0};
    f->CadrageInitial = f->Cadrage;
    f->Modifiee = false;
    EXPECT_FALSE(DeplaceCadrage(*f, 5, 0));
    EXPECT_FALSE(ZoomCadrage(*f, 0.98));
    EXPECT_FALSE(RetourCadrageInitial(*f));
    Caracteres("<");
    ShiftFleche(host::scan::Right);
    display->drag(200, 150, 260, 150, host::kButtonRight);
    win16::RunUntilIdle();
    EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{-20, 0, 0}));
    EXPECT_FALSE(f->Modifiee);
    EXPECT_EQ(f->OrigineX, 200);
}

} // namespace
} // namespace kormila
