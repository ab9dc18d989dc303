/*
 * Turns keys, typed characters and figure commands into actions on one figure and, when the action
 * journal is on, into journal lines. Key-down and character messages are reduced to one-byte codes
 * that TraiteTouche filters and Action carries out: arrows 2 to 5, Escape 27, Ctrl letters 129 to
 * 154, Shift+arrows 211 to 214 and function keys 215 to 226. Figure commands come through
 * TraiteCommande, with a 32-byte object set whenever BesoinEnsemble asks for one. Arrow presses
 * are only counted; their line is written when the next figure command arrives, ahead of that
 * command's own line.
 */
#include "keys.h"

#include <string>

#include "accessors.h"
#include "deletion.h"
#include "error_report.h"
#include "framing.h"
#include "kormila.h"
#include "pilot_marking.h"
#include "redraw.h"
#include "resource_text.h"
#include "services.h"
#include "style.h"
#include "undo_store.h"
#include "view_toggles.h"
#include "win16/user.h"

namespace kormila {

namespace {

// The zoom step of '<' and of command 134; '>' and command 133 use its inverse, about 1.0204, so
// the two factors multiply to 1.
constexpr Real6 kZoom = 0.98;

// A modal tool or an open object choice blocks every key and character that is not executed for
// the host.
bool Modal(const Figure& f) {
    return f.FenetreModale || f.ChoixObjetsOuvert;
}

void Journal(Figure& f, const Texte& ligne) {
    SAUVEACTION(&f, ligne.data());
}

// The CR LF in front makes the resource string a line of its own in the journal.
void JournalChaine(Figure& f, std::uint16_t numero) {
    Journal(f, TexteDe("\r\n" + std::string(ChaineRessource(numero).view())));
}

// The arrow count waiting to be written, as one line. Only that arrow's counter
// starts again: the other arrows keep theirs until their own line is written.
void EcritFlechesEnAttente(Figure& f) {
    // Example: arrow 3 pressed four times while object 12 is piloted gives resource 6066 with the
    // arguments "name;4", the name's semicolons masked. With no piloted object nothing is written
    // and the count keeps growing.
    const int fleche = f.FlecheEnAttente;
    if (fleche >= 2 && fleche <= 5 && f.ObjetPilote != 0) {
        auto& compteur = f.CompteursFleches[std::size_t(fleche - 2)];
        const std::string arguments =
            PointsVirgulesMasques(NomObjet(f, f.ObjetPilote).view()) + ";" + std::to_string(compteur);
        Journal(f, LigneRessourceArguments(static_cast<std::uint16_t>(6063 + fleche), arguments, 0));
        compteur = 0;
        f.FlecheEnAttente = 0;
    }
}

// Arrows only count here; their line is written by the next figure command.
void JournalTouche(Figure& f, std::uint8_t code) {
    // Codes 2 to 5 index counters 0 to 3. FlecheEnAttente keeps only the last arrow, so only that
    // arrow's count goes out with the next command.
    if (code >= 2 && code <= 5) {
        ++f.CompteursFleches[std::size_t(code - 2)];
        f.FlecheEnAttente = code;
        return;
    }
    std::uint16_t numero = 0;
    switch (code) {
    case '<': numero = 6072; break;
    case '>': numero = 6073; break;
    case '+': numero = 6075; break;
    case '-': numero = 6074; break;
    // Other codes, function keys included, write no line.
    default: return;
    }
    JournalChaine(f, numero);
}

// Both modes end together: the host hears of each one that was on, so that
// neither keeps its check mark.
bool QuitteTrace(Figure& f) {
    // Both flags are read before SortModeTrace runs, so the host is told about the modes as they
    // were when Escape came.
    const bool demande = f.TraceDemandeActive, continu = f.TraceActive;
    if (Vue().SortModeTrace)
        Vue().SortModeTrace(f);
    if (demande)
        EnvoieCommande(f, 130, kMarqueSansBascule);
    if (continu)
        EnvoieCommande(f, 129, kMarqueSansBascule);
    return true;
}

bool CommandeHote(Figure& f, WPARAM commande) {
    EnvoieCommande(f, commande, 0);
    return true;
}

// True when a host command by key is not allowed: no host window, repetitions running, a trace
// mode on, or a modal window up.
bool PasDePiloteLibre(const Figure& f) {
    return !f.FenetreHote || f.RepetitionEnCours || f.TraceActive || f.TraceDemandeActive ||
           f.FenetreModale;
}

// Multiplies the piloting step. The host is notified only when the construction layer has the hook
// and reports success.
bool Pas(Figure& f, Real6 facteur) {
    if (!Construction().MultipliePasPilotage || !Construction().MultipliePasPilotage(f, facteur))
        return false;
    PosteHote(f, kMsgPilotageClavier, 0, 1014);
    return true;
}

bool Action(Figure& f, std::uint8_t code) {
    // Each key's option bit carries the number of the matching figure command, so '<' and command
    // 134 are allowed or forbidden together.
    const auto permis = [&](int c) { return f.OptionsAutorisees.test(std::size_t(c)); };
    switch (code) {
    case 2:
    case 3:
    case 4:
    // Plain arrows go to the construction layer's keyboard piloting; the result is false when that
    // hook is missing.
    case 5: return Construction().PiloteClavier && Construction().PiloteClavier(f, code);
    // Escape stops repetitions first. Only when none are running does it end the trace modes; with
    // neither, the key goes unused.
    case 27:
        if (f.RepetitionEnCours) {
            if (Construction().ArreteRepetitions)
                Construction().ArreteRepetitions(f);
            return true;
        }
        if (f.TraceDemandeActive || f.TraceActive)
            return QuitteTrace(f);
        return false;
    case '+': return Pas(f, 2.0);
    case '-': return Pas(f, 0.5);
    case '<': return permis(134) && ZoomCadrage(f, kZoom);
    case '>': return permis(133) && ZoomCadrage(f, 1 / kZoom);
    // Codes 130 and 141 are Ctrl+B and Ctrl+M, once TraiteCaractere has added 128 to 2 and to 13.
    case 130: return !PasDePiloteLibre(f) && permis(127) && CommandeHote(f, 127);
    case 141: return !PasDePiloteLibre(f) && permis(139) && CommandeHote(f, 139);
    // Shift+arrows shift the framing by 5 in the arrow's direction.
    case 211: return DeplaceCadrage(f, 0, -5);
    case 212: return DeplaceCadrage(f, 0, 5);
    case 213: return DeplaceCadrage(f, -5, 0);
    case 214: return DeplaceCadrage(f, 5, 0);
    // Codes 215 to 220 are F1 to F6, since VK_F1 + 103 = 215.
    case 215: return f.FenetreHote && CommandeHote(f, 224);
    case 216: return f.FenetreHote && !f.FenetreModale && permis(124) && CommandeHote(f, 124);
    case 217: return f.FenetreHote && !f.FenetreModale && permis(125) && CommandeHote(f, 125);
    case 218:
        if (!permis(126))
            return false;
        // The toggle is done here first; the host is then told, using the same command number.
        BasculeNomsPoints(f);
        EnvoieCommande(f, 126, kMarqueSansBascule);
        return true;
    case 219:
        SepareNoms(f);
        return true;
    case 220:
        if (!permis(128))
            return false;
        BasculeRoxy(f);
        EnvoieCommande(f, 128, kMarqueSansBascule);
        return true;
    // Every other code, Ctrl letters and F7 to F12 included, is left to the construction layer's
    // figure commands; the result is false without that hook.
    default: return Construction().ExecuteCommandesFigure && Construction().ExecuteCommandesFigure(f, code);
    }
}

// The object set a figure command carries: 32 bytes, object k in bit k mod 8 of byte k div 8.
bool LitEnsemble(const MessageFenetre& msg, Ensemble& e) {
    // lParam points to the 32 bytes, and a null pointer refuses the command. Example: byte 1
    // holding 5 sets objects 8 and 10.
    const auto* octets = reinterpret_cast<const std::uint8_t*>(msg.lParam);
    if (!octets)
        return false;
    e.reset();
    for (std::size_t k = 0; k < 256; ++k)
        if (octets[k / 8] & (1u << (k % 8)))
            e.set(k);
    return true;
}

// Sets or clears a flag on the set's objects from the first number on, after an undo snapshot.
bool DrapeauSurEnsemble(Figure& f, const Ensemble& e, int premier, std::uint16_t drapeau, bool actif) {
    // An empty set changes nothing and takes no undo step. premier is 9 for the bit-4 and lock
    // flags and 1 for the access flag.
    if (e.none())
        return false;
    MetAuFrigo(f, f);
    f.Modifiee = true;
    for (int i = premier; i <= f.NombreObjets; ++i)
        if (e.test(std::size_t(i)))
            ChangeDrapeau(drapeau, actif, f.ObjetsFigure[std::size_t(i)]);
    return true;
}

std::string NomsEnsemble(const Figure& f, const Ensemble& e) {
    std::string noms;
    // Names start at object 9 and are joined by ", ". The string stays empty when no object from 9
    // on is in the set.
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (e.test(std::size_t(i))) {
            if (!noms.empty())
                noms += ", ";
            noms += NomObjet(f, i).view();
        }
    return noms;
}

bool BesoinEnsemble(WPARAM commande) {
    switch (commande) {
    case 123: case 131: case 140: case 144: case 145: case 146:
    case 155: case 156: case 157: case 158: case 159: case 164: return true;
    default: return false;
    }
}

} // namespace

bool TraiteTouche(Figure& f, std::uint8_t code) {
    auto& m = Messages();
    // While the background or an object is being dragged, no key acts, not even one executed for
    // the host.
    if (f.GlisseFond || f.GlisseObjet)
        return false;
    // Forbidden keys, the modal check and the host's deferral apply only to keys from the user; a
    // key executed for the host skips all three.
    if (!m.ToucheExecuteePourHote) {
        if (f.TouchesInterdites.test(code) || Modal(f))
            return false;
        // When the host wants keys deferred, the code is posted to it and the key is reported as
        // unused here.
        if (f.FenetreHote && f.TouchesDiffereesHote) {
            PosteHote(f, kMsgToucheDifferee, code, 0);
            return false;
        }
    }
    const bool r = Action(f, code);
    // A key is journaled only when the user pressed it and it did something.
    if (f.JournalActions && !m.ToucheExecuteePourHote && r)
        JournalTouche(f, code);
    return r;
}

bool TraiteToucheEnfoncee(Figure& f, WPARAM touche) {
    auto& m = Messages();
    if (!m.ToucheExecuteePourHote && Modal(f))
        return false;
    switch (touche) {
    case VK_SHIFT: m.MajEnfoncee = true; return false;
    case VK_CONTROL: return false;
    // Plain arrows become codes 2 to 5; with Shift held they become 211 to 214.
    case VK_LEFT: return TraiteTouche(f, m.MajEnfoncee ? 213 : 5);
    case VK_UP: return TraiteTouche(f, m.MajEnfoncee ? 211 : 2);
    case VK_RIGHT: return TraiteTouche(f, m.MajEnfoncee ? 214 : 4);
    case VK_DOWN: return TraiteTouche(f, m.MajEnfoncee ? 212 : 3);
    case VK_ESCAPE: return TraiteTouche(f, 27);
    case VK_RETURN:
        // Marks the Return so that the character 13 that follows it is dropped in TraiteCaractere.
        m.EntreeDejaTraitee = true;
        if (f.TraceDemandeActive && Construction().MarqueObjetsTraces)
            Construction().MarqueObjetsTraces(f);
        return true;
    default:
        if (touche >= VK_F1 && touche <= VK_F12)
            return TraiteTouche(f, static_cast<std::uint8_t>(touche + 103));
        return false;
    }
}

bool TraiteCaractere(Figure& f, WPARAM caractere) {
    auto& m = Messages();
    if (!m.ToucheExecuteePourHote && Modal(f))
        return false;
    // Values above 255 become 255, so they fall under the 128 test below.
    unsigned c = caractere > 255 ? 255 : static_cast<unsigned>(caractere);
    // Only the first character after a Return key-down is checked. A 13 there belongs to the
    // Return and is dropped; a 13 arriving otherwise, as from Ctrl+M, goes on as code 141.
    if (m.EntreeDejaTraitee) {
        m.EntreeDejaTraitee = false;
        if (c == 13)
            return false;
    }
    // A typed character of 128 or more is no key: its code would be that of a
    // Ctrl letter, a Shift+arrow, a function key or 255, how a command without
    // a key is stored. No command object can be bound to one of its own.
    if (c >= 128)
        return false;
    // Letters are folded to upper case, so 'a' and 'A' reach the same code. Ctrl+A, character 1,
    // becomes 129.
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    if (c >= 1 && c <= 26)
        c += 128;
    return TraiteTouche(f, static_cast<std::uint8_t>(c));
}

bool ExecuteTouche(Figure& f, std::uint8_t code) {
    auto& m = Messages();
    // For this one call the flag makes TraiteTouche skip forbidden keys, the modal check, host
    // deferral and the journal; it is cleared afterwards.
    m.ToucheExecuteePourHote = true;
    const bool r = TraiteTouche(f, code);
    m.ToucheExecuteePourHote = false;
    return r;
}

void InterditTouches(Figure& f, std::string_view touches) {
    // Sets one bit per character, reading at most 255 characters. Bits set earlier stay set, and
    // nothing here clears them.
    for (std::size_t k = 0; k < touches.size() && k < 255; ++k)
        f.TouchesInterdites.set(static_cast<unsigned char>(touches[k]));
}

bool TraiteCommande(Figure& f, MessageFenetre& msg) {
    // Pending arrow counts are written first, so the journal keeps the order in which things were
    // done.
    if (f.JournalActions)
        EcritFlechesEnAttente(f);
    const WPARAM commande = msg.wParam;
    Ensemble e;
    // A command on chosen objects without its set is refused rather than guessed.
    if (BesoinEnsemble(commande) && !LitEnsemble(msg, e))
        return false;
    bool r = true;
    // Commands that set no number of their own write this line.
    std::uint16_t journal = 6088;
    std::string argument;
    bool ligneFigure = false;
    switch (commande) {
    case 123:
        f.Modifiee = true;
        // The pilot is cleared first, so an empty set or an out-of-range smallest number leaves
        // nothing piloted.
        f.ObjetPilote = 0;
        // A number past the figure's objects names nothing to pilot.
        if (const int i = PlusPetitElement(e); i != 0 && i <= f.NombreObjets) {
            f.ObjetPilote = static_cast<std::uint8_t>(i);
            ChoisitObjetPilote(f, i);
        }
        journal = 6076;
        argument = NomObjet(f, f.ObjetPilote).view();
        ligneFigure = true;
        break;
    case 126: r = BasculeNomsPoints(f); journal = 6080; break;
    case 128: r = BasculeRoxy(f); break;
    case 129:
    case 130: {
        f.Modifiee = true;
        // Command 129 works on TraceActive with ModeTrace and 130 on TraceDemandeActive with
        // ModeTraceALaDemande: a mode that is on is left, and one that is off is entered.
        const bool actif = commande == 129 ? f.TraceActive : f.TraceDemandeActive;
        if (actif) {
            if (Vue().SortModeTrace)
                Vue().SortModeTrace(f);
        } else {
            auto mode = commande == 129 ? Vue().ModeTrace : Vue().ModeTraceALaDemande;
            if (mode)
                mode(f);
        }
        journal = 6077;
        break;
    }
    case 131:
        f.SelectionTrace = e;
        f.Modifiee = true;
        break;
    case 132: r = SepareNoms(f); break;
    case 133: r = ZoomCadrage(f, 1 / kZoom); journal = 6073; break;
    case 134: r = ZoomCadrage(f, kZoom); journal = 6072; break;
    case 135:
        // A locked framing refuses it too: then no undo step is kept for it.
        if (f.TraceActive || f.TraceDemandeActive || !CadrageInitialPossible(f)) {
            r = false;
        } else {
            MetAuFrigo(f, f);
            r = RetourCadrageInitial(f);
        }
        journal = 6079;
        break;
    case 140:
        // Names are read before SupprimeSelection runs, so the line carries the objects as they
        // were chosen.
        argument = NomsEnsemble(f, e);
        r = SupprimeSelection(f, e);
        journal = 6084;
        ligneFigure = true;
        break;
    case 141: r = AnnuleAction(f); journal = 2242; break;
    case 144:
    // Command 144 sets kDrapeauBit4 and 145 clears it; objects below 9 are skipped.
    case 145: r = DrapeauSurEnsemble(f, e, 9, kDrapeauBit4, commande == 144); break;
    case 146:
    case 159: r = ProtegeSelection(f, e, commande == 146); break;
    case 155:
    case 156:
        // Command 155 sets the lock and 156 clears it. Locking the piloted object also drops it as
        // pilot.
        r = DrapeauSurEnsemble(f, e, 9, kDrapeauBloque, commande == 155);
        if (r && commande == 155 && e.test(f.ObjetPilote))
            f.ObjetPilote = 0;
        break;
    case 157:
    case 158:
        // Command 158 sets kDrapeauAccesInterdit from object 1 on and 157 clears it. Setting it on
        // the pilot drops the pilot.
        r = DrapeauSurEnsemble(f, e, 1, kDrapeauAccesInterdit, commande == 158);
        if (r && commande == 158 && e.test(f.ObjetPilote))
            f.ObjetPilote = 0;
        break;
    case 164:
        // An empty set is refused. Otherwise one undo step is taken, then CadreLimite is cleared
        // for each chosen object from 1 on.
        r = !e.none();
        if (r) {
            MetAuFrigo(f, f);
            f.Modifiee = true;
            for (int i = 1; i <= f.NombreObjets; ++i)
                if (e.test(std::size_t(i)))
                    f.ObjetsFigure[std::size_t(i)].CadreLimite = 0;
        }
        break;
    case 165:
        ChangeTraitsEpais(f);
        f.Modifiee = true;
        break;
    case 169:
        f.ImageLimitee = !f.ImageLimitee;
        f.Modifiee = true;
        RedessineBrutal(f);
        break;
    case 170: r = AnnuleAnnulation(f); journal = 2242; break;
    default:
        // An unknown command shows a message box and returns false, with no journal line.
        BoiteMessage("Commande non encore impl\xE9ment\xE9"
                     "e dans QVposte",
                     "");
        return false;
    }
    if (f.JournalActions && r) {
        // The argument has its semicolons masked before it goes into the resource line.
        if (ligneFigure && !argument.empty()) {
            Journal(f, LigneRessourceArguments(journal, PointsVirgulesMasques(argument), 0));
        } else if (ligneFigure) {
            // No name to give (nothing piloted, nothing from 9 on deleted): the
            // line says so rather than keep its "#1".
            std::string modele(ChaineRessource(journal).view());
            if (const auto p = modele.find("#1"); p != std::string::npos)
                modele.erase(p, 2);
            Journal(f, TexteDe("\r\n" + modele));
        } else
            JournalChaine(f, journal);
    }
    return r;
}

} // namespace kormila
