// The engine's exports as the host and outside clients bind them: each ordinal
// names its function, the function has the C signature clients are built
// against, and the shared library really exports it under that name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "kormila.h"
#include "kormila_ordinals.h"

namespace {

struct Export {
    unsigned ordinal;
    const char* nom;
    void* adresse;
};

#define EXPORT(ordinal, nom, resultat, arguments)                                                  \
    static_assert(std::is_same_v<decltype(&nom), resultat(*) arguments>, #nom);                    \
    liste.push_back({ordinal, #nom, reinterpret_cast<void*>(&nom)})

std::vector<Export> ExportsKormila() {
    std::vector<Export> liste;
    EXPORT(1, CREEFIGUREQV, KormilaFigure*, (void*, unsigned char*));
    EXPORT(2, CREEFIGUREQVSANSFENETRE, KormilaFigure*, (unsigned char*));
    EXPORT(3, DETRUITFIGUREQV, void, (KormilaFigure**));
    EXPORT(4, REPEINTFIGUREQV, void, (KormilaFigure*, void*));
    EXPORT(5, CHANGETAILLE, void, (KormilaFigure*, KormilaRectangle));
    EXPORT(6, CALCULEAVECNOUVEAUCADRE, void, (KormilaFigure*));
    EXPORT(7, TRAITEMESSAGEQV, KormilaBool, (KormilaFigure*, KormilaMessageFenetre*));
    EXPORT(8, EXECUTECOMMANDESFIGURE, KormilaBool, (KormilaFigure*, uint8_t));
    EXPORT(9, EXECUTELIGNEFIGURE, uint16_t, (KormilaFigure*, const unsigned char*, uint8_t));
    EXPORT(10, OBJETCLIQUE, KormilaBool, (KormilaFigure*, KormilaMessageFenetre*, uint8_t*));
    EXPORT(11, REMPLACEPARTIESVARIABLES, void,
           (KormilaFigure*, KormilaCountedString, KormilaBool*));
    EXPORT(12, EXECUTETOUCHE, KormilaBool, (KormilaFigure*, uint8_t));
    EXPORT(13, INTERDITTOUCHES, void, (KormilaFigure*, const char*));
    EXPORT(14, CHANGESTYLECLIQUE, void, (KormilaFigure*, KormilaMessageFenetre*));
    EXPORT(15, RENOMMEQV, uint16_t, (KormilaFigure*, uint8_t, const unsigned char*));
    EXPORT(16, LIMITEACADREQV, void, (KormilaFigure*, const unsigned char*));
    EXPORT(17, COPIEFIGURE, void, (KormilaFigure*, KormilaBool));
    EXPORT(18, CREEOBJETQV, void,
           (KormilaFigure*, uint8_t, const unsigned char*, uint16_t, uint16_t, const unsigned char*,
            KormilaReal, KormilaReal));
    EXPORT(19, PREPAREDESSIN, void, (KormilaFigure*));
    EXPORT(20, INITREPEREQV, void,
           (KormilaFigure*, KormilaReal, KormilaReal, KormilaReal, uint16_t));
    EXPORT(21, MODIFIESTYLEOBJET, void, (KormilaFigure*, uint8_t));
    EXPORT(22, SAUVECONSTRUCTION, uint16_t, (const unsigned char*, KormilaFigure*));
    EXPORT(23, INITDIALOGUEBOITESAISIE, void, (KormilaFigure*));
    EXPORT(24, ACTUALISEAPRESSAISIE, void, (KormilaFigure*));
    EXPORT(25, TRAITEDIALOGUE, KormilaBool, (KormilaFigure*));
    EXPORT(26, LIBEREDIALOGUEFIGURE, void, (KormilaFigure*));
    EXPORT(27, AJOUTELIGNEDIALOGUEFIGURE, uint16_t, (KormilaFigure*, const unsigned char*));
    EXPORT(28, ILYAQUELQUECHOSEADESSINER, KormilaBool, (KormilaFigure*));
    EXPORT(29, PBAVECAFFICHAGES, uint8_t, (void*, KormilaFigure*));
    EXPORT(30, SELECTIONSELONSTYLE, int16_t, (KormilaFigure*));
    EXPORT(31, CONSTRUITSELECTION, void, (KormilaFigure*, int16_t, uint8_t*));
    EXPORT(32, AJOUTELIGNECOMMENTAIRE, void, (KormilaFigure*, const unsigned char*));
    EXPORT(33, PHRASEOBJET, void, (KormilaFigure*, uint8_t, KormilaCountedString));
    EXPORT(34, REMPLITTEXTEOPTIONSINTERDITES, KormilaBool, (KormilaFigure*, char*));
    EXPORT(35, PREPAREEXPRESSIONDIALOGUEFIGURE, void, (KormilaFigure*, KormilaBool*));
    EXPORT(36, ANIMFIGJQFI, void, (KormilaFigure*, KormilaParametres*, KormilaResultat**));
    EXPORT(37, ANIMFIG, void, (KormilaFigure*, KormilaParametres*, KormilaResultat**));
    EXPORT(38, CHERCHEOBJ, void, (KormilaCherche**));
    EXPORT(39, NEWCHERCHE, void, (KormilaFigure*, KormilaCherche**));
    EXPORT(40, TESTVAL, void, (KormilaATester*, KormilaResultat**));
    EXPORT(41, TESTVALPLUS, void, (KormilaATesterPlus*, KormilaResultat**));
    EXPORT(42, TESTVAR, void, (KormilaATester*, KormilaParametres*, KormilaResultat**));
    EXPORT(43, TESTVARPLUS, void, (KormilaATesterPlus*, KormilaParametres*, KormilaResultat**));
    EXPORT(44, STOCKE, void, (KormilaFigure*, const unsigned char*, KormilaResultat**));
    EXPORT(45, TEMPORISATION, void, (uint16_t));
    EXPORT(46, REMPLITLISTEOPTIONSINTERDITES, void, (KormilaFigure*, KormilaOptionsInterdites*));
    EXPORT(47, DISPOSECHERCHE, void, (KormilaCherche**));
    EXPORT(48, NOMBREDEFIGURES, uint8_t, (KormilaFigure**));
    EXPORT(49, ANALYSEOBJET, void, (KormilaFigure*, uint8_t, KormilaCountedString));
    EXPORT(50, EXECUTETEXTEFIGURE, uint16_t, (KormilaFigure*, char*, uint8_t));
    EXPORT(51, CALCULVALEURDONNEE, void,
           (KormilaFigure*, const unsigned char*, uint8_t, KormilaReal*, uint16_t*));
    EXPORT(52, PHRASEOBJETSANSATTRIBUTS, void, (KormilaFigure*, uint8_t, KormilaCountedString));
    EXPORT(53, REDESSINEBRUTAL, void, (KormilaFigure*));
    EXPORT(54, REMPLITTEXTEFIGURE, KormilaBool, (KormilaFigure*, char*));
    EXPORT(55, EXPORTEMOUVEMENT, void, (KormilaFigure*, uint8_t));
    EXPORT(56, DESSINEFIGUREENTEXTE, void,
           (void*, int16_t, int16_t, int16_t, int16_t, const char*, uint8_t));
    EXPORT(57, RECREEFIGUREDAPRESTEXTE, void,
           (KormilaFigure*, const char*, KormilaBool*, uint16_t*));
    EXPORT(58, DESSINEFIGUREDANSRECTANGLE, void,
           (void*, int16_t, int16_t, int16_t*, int16_t*, KormilaFigure*, uint8_t));
    EXPORT(59, HAUTEURRAPPEL, KormilaReal, (KormilaFigure*, uint8_t));
    EXPORT(60, DESSINERAPPEL, void,
           (void*, KormilaFigure*, uint8_t, KormilaReal, KormilaReal, uint8_t, uint8_t, uint8_t,
            uint8_t));
    EXPORT(61, HMENUFIG, void*, (KormilaFigure*));
    EXPORT(62, LISTEORDONNEEDESCM, void, (int16_t*, int16_t*));
    EXPORT(63, CHAINEPOURMODIFIEMENU, void, (unsigned char*, const uint8_t*, int16_t));
    EXPORT(64, METAUFRIGO, KormilaBool, (KormilaFigure*, KormilaFigure*));
    EXPORT(65, PREVIENTFONDNOIR, void, (KormilaBool));
    EXPORT(66, INITHISTORIQUE, KormilaBool, (KormilaFigure*, unsigned char*, KormilaBool*));
    EXPORT(67, AVANCEHISTORIQUE, void, (KormilaFigure*, unsigned char*, KormilaBool*));
    EXPORT(68, ABANDONNEHISTORIQUE, void, (KormilaFigure*));
    EXPORT(69, SETFENETREQUELVIX, void, (void*));
    EXPORT(70, GETFENETREQUELVIX, void*, ());
    EXPORT(71, SETPARAMETRESQUELVIX, void, (const unsigned char*));
    EXPORT(72, GETPARAMETRESQUELVIX, void, (unsigned char*));
    EXPORT(73, EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE, uint16_t, ());
    EXPORT(74, SABLIER, void, (void*));
    EXPORT(75, FINSABLIER, void, (void*));
    EXPORT(76, SAUVEACTION, void, (KormilaFigure*, const unsigned char*));
    EXPORT(79, ESTVARIABLEPARAGITATION, KormilaBool,
           (KormilaFigure*, const unsigned char*, KormilaParametres*));
    EXPORT(80, ESTVARIABLEPARANTECEDENTS, KormilaBool, (KormilaFigure*, const unsigned char*));
    EXPORT(81, NEWPARAMETRES, void, (KormilaParametres**));
    EXPORT(82, DISPOSEPARAMETRES, void, (KormilaParametres**));
    EXPORT(83, NEWRESULTAT, void, (KormilaResultat**));
    EXPORT(84, DISPOSERESULTAT, void, (KormilaResultat**));
    EXPORT(85, NEWATESTER, void, (KormilaFigure*, KormilaATester**));
    EXPORT(86, DISPOSEATESTER, void, (KormilaATester**));
    EXPORT(87, NEWATESTERPLUS, void, (KormilaFigure*, KormilaATesterPlus**));
    EXPORT(88, DISPOSEATESTERPLUS, void, (KormilaATesterPlus**));
    EXPORT(89, ATTEINTPOSITION, void, (KormilaFigure*, KormilaParametres*, KormilaResultat**));
    EXPORT(90, NEWTEST, void,
           (KormilaFigure*, KormilaATester**, KormilaParametres**, KormilaResultat**));
    EXPORT(91, NEWTESTPLUS, void,
           (KormilaFigure*, KormilaATesterPlus**, KormilaParametres**, KormilaResultat**));
    EXPORT(92, DISPOSETEST, void, (KormilaATester**, KormilaParametres**, KormilaResultat**));
    EXPORT(93, DISPOSETESTPLUS, void,
           (KormilaATesterPlus**, KormilaParametres**, KormilaResultat**));
    EXPORT(94, FIGUREDEJACHARGEE, KormilaBool, (const unsigned char*));
    EXPORT(95, VALEURSCALAIRE, KormilaReal, (KormilaFigure*, const unsigned char*, uint8_t*));
    EXPORT(96, VALEUREXPRESSION, KormilaReal, (KormilaFigure*, const unsigned char*, uint8_t*));
    EXPORT(97, COORDONNESPOINT, void,
           (KormilaFigure*, const unsigned char*, const unsigned char*, KormilaReal*, KormilaReal*,
            uint8_t*));
    EXPORT(98, EXECUTELIGNEFIGUREETREDESSINE, uint16_t,
           (KormilaFigure*, const unsigned char*, uint8_t));
    EXPORT(100, NUMERODEVERSION, void, (unsigned char*));
    return liste;
}

#undef EXPORT

void Verifie(const std::vector<Export>& attendus, const std::map<unsigned, std::string>& table,
             const char* bibliotheque) {
    void* lib = dlopen(bibliotheque, RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        lib = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << bibliotheque;
    EXPECT_EQ(table.size(), attendus.size());
    for (const auto& e : attendus) {
        const auto t = table.find(e.ordinal);
        ASSERT_NE(t, table.end()) << e.ordinal << " " << e.nom;
        EXPECT_EQ(t->second, e.nom) << e.ordinal;
        // The formula library exports its version under the same name: the
        // program binds one of them, so only the library's own lookup is compared.
        if (std::string(e.nom) == "NUMERODEVERSION")
            EXPECT_NE(dlsym(lib, e.nom), nullptr);
        else
            EXPECT_EQ(dlsym(lib, e.nom), e.adresse) << e.nom;
    }
    dlclose(lib);
}

TEST(Exports, EveryOrdinalNamesItsFunctionWithItsSignature) {
    std::map<unsigned, std::string> table;
    for (const auto& o : kormila_ordinals)
        EXPECT_TRUE(table.emplace(o.ordinal, o.name).second) << o.ordinal;
    Verifie(ExportsKormila(), table, "libkormila.so");
}

} // namespace
