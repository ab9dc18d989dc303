// The engine on the headless desktop, through the window entries the library
// binds when it is loaded: no stand-ins here.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "error_report.h"
#include "host/headless_display.h"
#include "instance_channel.h"
#include "kormila.h"
#include "registry.h"
#include "menu_utils.h"
#include "name_rules.h"
#include "pools.h"
#include "services.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace kormila {
namespace {

// A popup goes into its parent menu as the item's id.
UINT Popup(HMENU menu) {
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(menu));
}

class SurLeBureau : public testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<host::HeadlessDisplay>();
        win16::StartDesktop(*display);
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "FigureEssai";
        ASSERT_NE(RegisterClass(&wc), 0);
        principale = Fenetre("Figure", nullptr);
        champ = Fenetre("", principale);
        SetFocus(champ);
        win16::RunUntilIdle();
    }
    void TearDown() override {
        win16::StopDesktop();
        AfficherErreurs = true;
        ArgumentErreur1.clear();
        ArgumentErreur2.clear();
    }

    HWND Fenetre(const char* titre, HWND parent) {
        const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        HWND h = CreateWindow("FigureEssai", titre, style, 10, 10, 200, 150, parent, nullptr,
                              nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }

    // What is still queued for a window, in order; paints and timers are made, not queued.
    static std::vector<UINT> EnAttente(HWND h) {
        std::vector<UINT> reste;
        MSG msg;
        while (PeekMessage(&msg, h, WM_USER, 0xFFFF, PM_REMOVE) ||
               PeekMessage(&msg, h, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            reste.push_back(msg.message);
        return reste;
    }

    std::unique_ptr<host::HeadlessDisplay> display;
    HWND principale = nullptr;
    HWND champ = nullptr;
};

TEST_F(SurLeBureau, AnErrorShowsTheFilledTextUnderTheErrorCaption) {
    ArgumentErreur1 = core::CountedString<80>::from("A", core::Overflow::Cut);
    ArgumentErreur2 = core::CountedString<80>::from("B", core::Overflow::Cut);
    win16::AnswerMessageBoxes({IDOK});
    AfficheErreur(principale, 520);
    const auto& boites = win16::MessageBoxHistory();
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(boites[0].text, "Les objets A et B ne peuvent chacun\n\xEAtre d\xE9"
                              "fini \xE0 partir de l'autre.");
    EXPECT_EQ(boites[0].caption, "ERREUR");
    EXPECT_EQ(boites[0].style, UINT{MB_OK | MB_TASKMODAL});
    EXPECT_EQ(boites[0].answer, IDOK);
    EXPECT_EQ(GetFocus(), champ) << "the focus goes back where it was";
    EXPECT_TRUE(IsWindowEnabled(principale));

    // A silenced error shows nothing, once.
    AfficherErreurs = false;
    AfficheErreur(principale, 519);
    EXPECT_EQ(win16::MessageBoxHistory().size(), 1u);
    AfficheErreur(principale, 519);
    ASSERT_EQ(win16::MessageBoxHistory().size(), 2u);
    EXPECT_EQ(win16::MessageBoxHistory()[1].text, "Structure satur\xE9"
                                                  "e");
}

TEST_F(SurLeBureau, AYesNoQuestionGivesTheScriptedAnswer) {
    const std::string longue(100, 'x');
    const struct {
        int reponse;
        bool oui;
    } cas[] = {{IDYES, true}, {IDNO, false}};
    for (const auto& c : cas) {
        win16::AnswerMessageBoxes({c.reponse});
        bool oui = !c.oui;
        QuestionOuiNon(longue, oui);
        EXPECT_EQ(oui, c.oui);
        ASSERT_FALSE(win16::MessageBoxHistory().empty());
        const auto& boite = win16::MessageBoxHistory().back();
        EXPECT_EQ(boite.text, longue.substr(0, 80));
        EXPECT_EQ(boite.caption, "");
        EXPECT_EQ(boite.style, UINT{MB_YESNO | MB_TASKMODAL});
        EXPECT_EQ(GetFocus(), champ);
    }
}

TEST_F(SurLeBureau, DroppingAFiguresMessagesLeavesEverythingElse) {
    constexpr UINT kMessageFigure = WM_USER + 7;
    HWND autre = Fenetre("Autre", nullptr);
    auto figure = std::make_unique<Figure>();
    figure->FenetreHote = principale;
    for (auto [h, m] : {std::pair{principale, kMessageFigure},
                        {principale, WM_USER + 8u},
                        {autre, kMessageFigure},
                        {principale, kMessageFigure},
                        {principale, UINT{WM_COMMAND}},
                        {principale, kMessageFigure}})
        ASSERT_TRUE(PostMessage(h, m, 0, 0));

    VideMessagesFigure(*figure, kMessageFigure);
    EXPECT_EQ(EnAttente(principale), (std::vector<UINT>{WM_USER + 8u, WM_COMMAND}));
    EXPECT_EQ(EnAttente(autre), std::vector<UINT>{kMessageFigure});
}

TEST_F(SurLeBureau, DroppingTicksAndPaintsEnds) {
    auto figure = std::make_unique<Figure>();
    figure->FenetreHote = principale;
    MSG msg;
    // A tick that fell due is dropped, the timer keeps running.
    ASSERT_NE(SetTimer(principale, 3, 10, nullptr), 0u);
    display->virtual_clock().advance(50);
    ASSERT_TRUE(PeekMessage(&msg, principale, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    VideMessagesFigure(*figure, WM_TIMER);
    EXPECT_FALSE(PeekMessage(&msg, principale, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    display->virtual_clock().advance(50);
    EXPECT_TRUE(PeekMessage(&msg, principale, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    KillTimer(principale, 3);

    // A paint request cannot be taken off the queue: asking to drop it returns.
    InvalidateRect(principale, nullptr, TRUE);
    VideMessagesFigure(*figure, WM_PAINT);
    EXPECT_TRUE(PeekMessage(&msg, principale, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(SurLeBureau, MenuItemsAreFoundByCaptionOnARealMenu) {
    HMENU barre = CreateMenu();
    HMENU creer = CreatePopupMenu();
    HMENU point = CreatePopupMenu();
    HMENU divers = CreatePopupMenu();
    AppendMenu(point, MF_STRING, 101, "dans le &plan");
    AppendMenu(point, MF_STRING, 102, "sur un &segment");
    AppendMenu(creer, MF_POPUP, Popup(point), "&Point");
    AppendMenu(creer, MF_POPUP, Popup(CreatePopupMenu()), "&Vide");
    AppendMenu(divers, MF_STRING, 201, "&Cadrer");
    AppendMenu(divers, MF_SEPARATOR, 0, nullptr);
    AppendMenu(divers, MF_STRING, 202, "S&upprimer");
    AppendMenu(barre, MF_POPUP, Popup(creer),
               "&Cr\xE9"
               "er");
    AppendMenu(barre, MF_POPUP, Popup(divers), "&Divers");
    ASSERT_TRUE(SetMenu(principale, barre));

    EXPECT_EQ(PositionOptionMenu(divers, "S&upprimer"), 2);
    EXPECT_EQ(PositionOptionMenu(divers, "Supprimer"), -1);
    EXPECT_EQ(MenuDeCaption(barre, "sur un &segment"), point);
    EXPECT_EQ(MenuDeCaption(barre, "&Divers"), barre);
    EXPECT_EQ(MenuDeCaption(barre, "absent"), nullptr);

    GriseOptionMenu(barre, 140); // "S&upprimer"
    CocheOptionMenu(barre, 4);   // "sur un &segment"
    EXPECT_EQ(GetMenuState(divers, 202, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), UINT{MF_GRAYED});
    EXPECT_EQ(GetMenuState(point, 102, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});
    EXPECT_EQ(GetMenuState(point, 101, MF_BYCOMMAND) & MF_CHECKED, UINT{0});
    DecocheOptionMenu(barre, 4);
    EXPECT_EQ(GetMenuState(point, 102, MF_BYCOMMAND) & MF_CHECKED, UINT{0});
}

// The running copy listens for a later one without waking: the channel's socket
// is watched by the message loop's own wait, which sleeps until a peer knocks.
TEST_F(SurLeBureau, TheOpenChannelLetsTheLoopSleepUntilAPeerHandsAName) {
    char modele[] = "/tmp/kormila-veille-XXXXXX";
    ASSERT_NE(::mkdtemp(modele), nullptr);
    const std::string dossier = modele;
    CheminCanalInstance() = dossier + "/instance";
    SETFENETREQUELVIX(principale);
    ASSERT_TRUE(CanalInstanceOuvert());

    display->record(true);
    display->wait(5000);
    MSG m;
    while (display->virtual_clock().now_ms() < 3000 && GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    const auto& reveils = display->wakeup_times();
    EXPECT_EQ(std::count_if(reveils.begin(), reveils.end(),
                            [](std::uint64_t t) { return t >= 1000 && t < 2000; }),
              0)
        << "nothing to do: no wake-up in a second";

    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, CheminCanalInstance().c_str());
    const int pair = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(pair, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string nom = "/home/eleve/carre.qvf";
    ASSERT_EQ(::send(pair, nom.data(), nom.size(), MSG_NOSIGNAL), ssize_t(nom.size()));
    ::shutdown(pair, SHUT_WR);
    display->wait(5000);
    const std::uint64_t avant = display->virtual_clock().now_ms();
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.hwnd, principale);
    EXPECT_EQ(m.message, kMsgOuvreFigureTransmise);
    EXPECT_EQ(display->virtual_clock().now_ms(), avant) << "woken by the peer, not by time";
    unsigned char texte[256] = {};
    GETPARAMETRESQUELVIX(texte);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(texte + 1), texte[0]), nom);
    ::close(pair);

    SETFENETREQUELVIX(nullptr);
    EXPECT_FALSE(CanalInstanceOuvert());
    InitUniteRegistre();
    CheminCanalInstance().clear();
    std::system(("rm -rf " + dossier).c_str());
}

// A later copy started without a file brings the running one forward: its
// window restored when minimised, or the box it waits on when it shows one,
// so that the keys go on reaching that box.
TEST_F(SurLeBureau, TheForwardRequestReachesTheBoxTheWindowWaitsOn) {
    char modele[] = "/tmp/kormila-devant-XXXXXX";
    ASSERT_NE(::mkdtemp(modele), nullptr);
    const std::string dossier = modele;
    CheminCanalInstance() = dossier + "/instance";
    SETFENETREQUELVIX(principale);
    ASSERT_TRUE(CanalInstanceOuvert());
    auto demande = [&] {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, CheminCanalInstance().c_str());
        const int pair = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::connect(pair, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::send(pair, "\x01", 1, MSG_NOSIGNAL), 1);
        ::shutdown(pair, SHUT_WR);
        ReleveCanalInstance();
        ::close(pair);
        win16::RunUntilIdle();
    };
    const HWND autre = Fenetre("Autre", nullptr);

    ShowWindow(principale, SW_MINIMIZE);
    SetActiveWindow(autre);
    demande();
    EXPECT_FALSE(IsIconic(principale));
    EXPECT_EQ(GetActiveWindow(), principale);

    // A modal box: the window's own disables it; one of the whole program,
    // without an owner, disables every window.
    for (const bool proprietaire : {true, false}) {
        SCOPED_TRACE(proprietaire ? "its own box" : "the program's box");
        const HWND boite =
            CreateWindow("FigureEssai", "Boite", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 120,
                         80, proprietaire ? principale : nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(boite, nullptr);
        SetActiveWindow(autre);
        EnableWindow(principale, FALSE);
        if (!proprietaire)
            EnableWindow(autre, FALSE);
        demande();
        EXPECT_EQ(GetActiveWindow(), boite);
        EXPECT_EQ(GetTopWindow(nullptr), boite);
        demande();
        EXPECT_EQ(GetActiveWindow(), boite) << "the box keeps the keys";
        DestroyWindow(boite);
        EnableWindow(principale, TRUE);
        EnableWindow(autre, TRUE);
    }

    SETFENETREQUELVIX(nullptr);
    InitUniteRegistre();
    CheminCanalInstance().clear();
    std::system(("rm -rf " + dossier).c_str());
}

} // namespace
} // namespace kormila
