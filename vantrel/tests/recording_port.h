/*
 * Stands in for the drawing interface during tests. On construction it becomes the active port,
 * and it answers each drawing call by appending a Trace and each object call by updating its own
 * bookkeeping. Created objects get handles from 5000 upward and are remembered by kind in fontes,
 * stylos and brosses. Stock objects are handles 1000 to 1099, which DeleteObject ignores. The
 * selected font, pen and brush, the colours, the background mode and the pen position live in
 * etat; SaveDC pushes a copy onto sauves and RestoreDC pops it. A broken object rule never stops a
 * call: it is appended as a message to fautes, and a test reads fautes, vivants() and the traces
 * afterwards.
 */
#pragma once
// A device that records every drawing call and checks the object rules of the
// old drawing interface: stock objects are never deleted, a selected object is
// never deleted, nothing is deleted twice or without having been created.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gdi_port.h"

namespace vantrel::test {

// One recorded drawing call. Which fields are filled depends on quoi: texts set texte, fonte and
// mode, while shapes set stylo, brosse and, under a pen made by CreatePen, largeurStylo and
// couleur.
struct Trace {
    std::string quoi; // "texte", "ligne", "polyligne", "rectangle", "arrondi", "arc"
    // Coordinates in call order: x,y for a text, both ends for a line, each point's x then y for a
    // polyline, and the call's integers unchanged for rectangle, arrondi and arc.
    std::vector<int> v;
    std::string texte;
    Fonte fonte;      // for texts: the font selected at the time
    COLORREF couleur; // text colour for texts, pen colour for lines
    int largeurStylo = 0;
    int mode = 0; // for texts: the background mode at the time
    // For shapes: the pen and brush selected at the time.
    HGDIOBJ stylo = nullptr, brosse = nullptr;
};

class PortEnregistreur final : public PortGdi {
public:
    // Swaps this recorder in through change_port and keeps what it hands back, so the destructor
    // can put that port back; nested recorders unwind properly only when destroyed in reverse
    // order.
    PortEnregistreur() { ancien_ = change_port(this); }
    ~PortEnregistreur() override { change_port(ancien_); }

    std::vector<Trace> traces;
    std::vector<std::string> fautes; // broken object rules
    // Handles given out by the Create calls, and handles passed to DeleteObject; detruits also
    // takes a handle that was never created, after reporting it.
    std::set<HGDIOBJ> crees, detruits;
    std::map<HGDIOBJ, Fonte> fontes;
    std::map<HGDIOBJ, std::pair<int, COLORREF>> stylos;
    std::map<HGDIOBJ, COLORREF> brosses;

    // What a device context holds. It starts with the stock system font, the stock black pen and
    // the stock(0) brush, black text on an opaque white background, and the pen at 0,0.
    struct Etat {
        HGDIOBJ fonte = stock(gdi::SystemFont), stylo = stock(gdi::BlackPen), brosse = stock(0);
        COLORREF texte = 0, fond = RGB(255, 255, 255);
        int mode = gdi::Opaque;
        int px = 0, py = 0;
    };
    Etat etat;
    std::vector<Etat> sauves;

    // A stock handle is 1000 plus the stock index, so GetStockObject(n) and stock(n) compare
    // equal; the tests rely on this to check what is left selected.
    static HGDIOBJ stock(int n) { return reinterpret_cast<HGDIOBJ>(std::uintptr_t(1000 + n)); }
    static bool est_stock(HGDIOBJ o) {
        const auto v = reinterpret_cast<std::uintptr_t>(o);
        return v >= 1000 && v < 1100;
    }
    // A fixed non-null value; no recorded method looks at its HDC argument.
    HDC dc() const { return reinterpret_cast<HDC>(std::uintptr_t(7)); }

    // Objects made and not deleted, stock objects apart.
    std::size_t vivants() const { return crees.size() - detruits.size(); }
    // Traces of one kind, copied in recording order, so a test can keep indexing them after more
    // calls.
    std::vector<Trace> de(const std::string& quoi) const {
        std::vector<Trace> r;
        for (const auto& t : traces)
            if (t.quoi == quoi)
                r.push_back(t);
        return r;
    }
    // Joins the characters of every text trace in order, with no separator.
    std::string textes() const {
        std::string s;
        for (const auto& t : traces)
            if (t.quoi == "texte")
                s += t.texte;
        return s;
    }

    HGDIOBJ GetStockObject(int n) override { return stock(n); }
    // The slot is chosen from the handle. Known fonts and the stock system font go to the font
    // slot, and known pens with the stock black and null pens go to the pen slot. Anything else,
    // brushes and other stock objects alike, goes to the brush slot. A deleted handle is reported
    // but still selected, and the slot's previous occupant is returned as the real call would.
    HGDIOBJ SelectObject(HDC, HGDIOBJ o) override {
        if (detruits.count(o))
            fautes.push_back("selection d'un objet detruit");
        HGDIOBJ* place = &etat.brosse;
        if (fontes.count(o) || o == stock(gdi::SystemFont))
            place = &etat.fonte;
        else if (stylos.count(o) || o == stock(gdi::BlackPen) || o == stock(gdi::NullPen))
            place = &etat.stylo;
        HGDIOBJ avant = *place;
        *place = o;
        return avant;
    }
    // Stock handles are accepted silently. For any other handle every broken rule is appended, so
    // one call can add several faults, and the handle is marked deleted anyway. An object held in
    // a saved state counts as in use, because RestoreDC would select it again.
    BOOL DeleteObject(HGDIOBJ o) override {
        if (est_stock(o))
            return TRUE;
        if (!crees.count(o))
            fautes.push_back("destruction d'un objet inconnu");
        if (detruits.count(o))
            fautes.push_back("double destruction");
        if (o == etat.fonte || o == etat.stylo || o == etat.brosse)
            fautes.push_back("destruction d'un objet choisi");
        for (const Etat& e : sauves)
            if (o == e.fonte || o == e.stylo || o == e.brosse)
                fautes.push_back("destruction d'un objet d'un etat sauve");
        detruits.insert(o);
        return TRUE;
    }
    HGDIOBJ nouveau() {
        // 5000 plus the number made so far: the first object is 5000 and the second 5001. Since
        // crees only grows here, no handle repeats or falls in the stock range.
        HGDIOBJ o = reinterpret_cast<HGDIOBJ>(std::uintptr_t(5000 + crees.size()));
        crees.insert(o);
        return o;
    }
    HFONT CreateFontIndirect(const Fonte& f) override {
        HGDIOBJ o = nouveau();
        fontes[o] = f;
        return reinterpret_cast<HFONT>(o);
    }
    HPEN CreatePen(int, int l, COLORREF c) override {
        HGDIOBJ o = nouveau();
        stylos[o] = {l, c};
        return reinterpret_cast<HPEN>(o);
    }
    HBRUSH CreateSolidBrush(COLORREF c) override {
        HGDIOBJ o = nouveau();
        brosses[o] = c;
        return reinterpret_cast<HBRUSH>(o);
    }
    COLORREF SetTextColor(HDC, COLORREF c) override { return std::exchange(etat.texte, c); }
    int SetBkMode(HDC, int m) override { return std::exchange(etat.mode, m); }
    COLORREF SetBkColor(HDC, COLORREF c) override { return std::exchange(etat.fond, c); }
    // The trace takes the colour and mode in force and a copy of the selected font's description.
    // A font not made by CreateFontIndirect, the stock system font included, leaves fonte empty
    // and adds a fault.
    BOOL TextOut(HDC, int x, int y, const char* t, int n) override {
        Trace tr{"texte", {x, y}, std::string(t, std::size_t(n)), {}, etat.texte, 0, etat.mode};
        auto f = fontes.find(etat.fonte);
        if (f != fontes.end())
            tr.fonte = f->second;
        else
            fautes.push_back("texte sans fonte de la bibliotheque");
        traces.push_back(tr);
        return TRUE;
    }
    void MoveTo(HDC, int x, int y) override {
        etat.px = x;
        etat.py = y;
    }
    // Records the pen and brush selected at the call. Width and colour are filled only for a pen
    // made by CreatePen, so under a stock pen both stay 0.
    Trace trait(std::string quoi, std::vector<int> v) {
        Trace t{std::move(quoi), std::move(v)};
        t.stylo = etat.stylo;
        t.brosse = etat.brosse;
        auto s = stylos.find(etat.stylo);
        if (s != stylos.end()) {
            t.largeurStylo = s->second.first;
            t.couleur = s->second.second;
        }
        return t;
    }
    // Starts from the position set by MoveTo or by the previous LineTo, then moves there, so
    // chained LineTo calls give joined segments.
    BOOL LineTo(HDC, int x, int y) override {
        traces.push_back(trait("ligne", {etat.px, etat.py, x, y}));
        etat.px = x;
        etat.py = y;
        return TRUE;
    }
    BOOL Polyline(HDC, const POINT* p, int n) override {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(p[i].x);
            v.push_back(p[i].y);
        }
        traces.push_back(trait("polyligne", v));
        return TRUE;
    }
    BOOL Rectangle(HDC, int a, int b, int c, int d) override {
        traces.push_back(trait("rectangle", {a, b, c, d}));
        return TRUE;
    }
    BOOL RoundRect(HDC, int a, int b, int c, int d, int e, int f) override {
        traces.push_back(trait("arrondi", {a, b, c, d, e, f}));
        return TRUE;
    }
    BOOL Arc(HDC, int a, int b, int c, int d, int e, int f, int g, int h) override {
        traces.push_back(trait("arc", {a, b, c, d, e, f, g, h}));
        return TRUE;
    }
    // Returns the new depth: 1 for the first save.
    int SaveDC(HDC) override {
        sauves.push_back(etat);
        return int(sauves.size());
    }
    // Only -1, the latest save, is understood; any other index, or an empty stack, fails without
    // touching etat. The restored objects are checked because a save can outlive the deletion of
    // what it held.
    BOOL RestoreDC(HDC, int n) override {
        if (n != -1 || sauves.empty())
            return FALSE;
        etat = sauves.back();
        sauves.pop_back();
        if (detruits.count(etat.fonte) || detruits.count(etat.stylo) || detruits.count(etat.brosse))
            fautes.push_back("etat restaure avec un objet detruit");
        return TRUE;
    }

private:
    PortGdi* ancien_;
};

} // namespace vantrel::test
