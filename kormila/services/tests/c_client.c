/* An outside client of the engine, written in C against kormila.h alone and
 * linked to the library: it makes a figure, reads values, searches objects,
 * tests properties, stores and animates, as a client program would. Exits 0
 * when every answer is the one the figure gives, else prints each wrong one
 * and exits 1. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kormila.h"

static int echecs = 0;

#define VERIFIE(condition)                                                          \
    do {                                                                            \
        if (!(condition)) {                                                         \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);         \
            ++echecs;                                                               \
        }                                                                           \
    } while (0)

/* A counted string of the text, in a 256-byte buffer. */
static unsigned char* Compte(unsigned char tampon[256], const char* texte) {
    size_t n = strlen(texte);
    if (n > 255)
        n = 255;
    tampon[0] = (unsigned char)n;
    memcpy(tampon + 1, texte, n);
    return tampon;
}

static void CopieCompte(unsigned char champ[256], const char* texte) {
    unsigned char t[256];
    memcpy(champ, Compte(t, texte), 256);
}

static uint16_t Ligne(KormilaFigure* f, const char* texte) {
    unsigned char t[256];
    return EXECUTELIGNEFIGURE(f, Compte(t, texte), 1);
}

static int Proche(double a, double b) {
    return fabs(a - b) < 1e-9;
}

static void ValeursDeLaFigure(KormilaFigure* f) {
    unsigned char nom[256], repere[256];
    uint8_t erreur = 99;
    double x = 0, y = 0;

    VERIFIE(Proche(VALEURSCALAIRE(f, Compte(nom, "k"), &erreur), 3) && erreur == 0);
    /* A point is not a real number; a name of no object; a name no real can have. */
    VALEURSCALAIRE(f, Compte(nom, "A"), &erreur);
    VERIFIE(erreur == 20);
    VALEURSCALAIRE(f, Compte(nom, "k123456789xy"), &erreur);
    VERIFIE(erreur == 22);

    erreur = 0;
    VERIFIE(Proche(VALEUREXPRESSION(f, Compte(nom, "2*k+1"), &erreur), 7) && erreur == 0);
    VALEUREXPRESSION(f, Compte(nom, "2*+"), &erreur);
    VERIFIE(erreur == 20);

    COORDONNESPOINT(f, Compte(nom, "I"), Compte(repere, "Roxy"), &x, &y, &erreur);
    VERIFIE(erreur == 0 && Proche(x, 2) && Proche(y, 1));
    x = y = 0;
    COORDONNESPOINT(f, Compte(nom, "I"), Compte(repere, ""), &x, &y, &erreur);
    VERIFIE(erreur == 0 && Proche(x, 2) && Proche(y, 1));
    COORDONNESPOINT(f, Compte(nom, "I"), Compte(repere, "A"), &x, &y, &erreur);
    VERIFIE(erreur == 120);
}

static void Recherche(KormilaFigure* f) {
    KormilaCherche* c = NULL;
    NEWCHERCHE(f, &c);
    VERIFIE(c != NULL);
    if (!c)
        return;
    VERIFIE(c->FigureCible == f && c->Silencieux == 0 && c->genre == 255);
    CopieCompte(c->Noms, "B;A");
    CHERCHEOBJ(&c);
    VERIFIE(c->ErreurCherche == 0 && c->NombreTrouves == 2);
    /* In object order, whatever the order of the list. */
    VERIFIE(c->Trouves[0].NomTrouve[0] == 1 && c->Trouves[0].NomTrouve[1] == 'A');
    VERIFIE(c->Trouves[1].NomTrouve[0] == 1 && c->Trouves[1].NomTrouve[1] == 'B');
    VERIFIE(c->Trouves[0].GenreTrouve == 1 && c->Trouves[0].InvalideTrouve == 0);
    VERIFIE(c->Trouves[2].NumeroTrouve == 255);

    /* The midpoint of [AB], found by its code's antecedents in either order. */
    CopieCompte(c->Noms, "");
    CopieCompte(c->Ante, "B;A");
    c->Silencieux = 1;
    memset(c->codes, 0, sizeof c->codes);
    c->codes[18 / 8] |= (uint8_t)(1u << (18 % 8));
    CHERCHEOBJ(&c);
    VERIFIE(c->ErreurCherche == 0 && c->NombreTrouves == 1);
    VERIFIE(c->Trouves[0].NomTrouve[0] == 1 && c->Trouves[0].NomTrouve[1] == 'I');

    /* By names, the codes 0 and 255 are not looked at: no error, nothing found. */
    CopieCompte(c->Ante, "");
    c->Silencieux = 0;
    memset(c->codes, 0, sizeof c->codes);
    c->codes[0] = 1;
    c->codes[31] = 0x80;
    CHERCHEOBJ(&c);
    VERIFIE(c->ErreurCherche == 0 && c->NombreTrouves == 0);
    DISPOSECHERCHE(&c);
    VERIFIE(c == NULL);
    DISPOSECHERCHE(&c);
    VERIFIE(c == NULL);
}

/* Any code is searched by its antecedents: a line named by its two points
 * (code 173); a code without antecedents has the wrong count (error 5). */
static void RechercheParAntecedents(KormilaFigure* f) {
    KormilaCherche* c = NULL;
    VERIFIE(Ligne(f, "d droite (AB)") == 0);
    NEWCHERCHE(f, &c);
    if (!c)
        return;
    c->Silencieux = 1;
    CopieCompte(c->Ante, "A;B");
    c->codes[173 / 8] |= (uint8_t)(1u << (173 % 8));
    CHERCHEOBJ(&c);
    VERIFIE(c->ErreurCherche == 0 && c->NombreTrouves == 1);
    VERIFIE(c->Trouves[0].CodeTrouve == 173);
    memset(c->codes, 0, sizeof c->codes);
    c->codes[25 / 8] |= (uint8_t)(1u << (25 % 8));
    CHERCHEOBJ(&c);
    VERIFIE(c->ErreurCherche == 5 && c->NombreTrouves == 0);
    DISPOSECHERCHE(&c);
    VERIFIE(Ligne(f, "Supprimer d") == 0);
}

/* A line of more than 250 characters stops a text at its number; nothing of
 * it is run, what came before is. */
static void LigneTropLongue(KormilaFigure* f) {
    char texte[400];
    unsigned char nom[256];
    uint8_t erreur = 99;
    memset(texte, 0, sizeof texte);
    strcpy(texte, "q1 r\xE9" "el libre\r\nq2 r\xE9" "el libre ");
    memset(texte + strlen(texte), 'x', 260);
    VERIFIE(EXECUTETEXTEFIGURE(f, texte, 1) == 2);
    VALEURSCALAIRE(f, Compte(nom, "q1"), &erreur);
    VERIFIE(erreur == 0);
    VALEURSCALAIRE(f, Compte(nom, "q2"), &erreur);
    VERIFIE(erreur != 0);
    VERIFIE(Ligne(f, "Supprimer q1") == 0);
}

static void Tests(KormilaFigure* f) {
    KormilaATester* t = NULL;
    KormilaParametres* p = NULL;
    KormilaResultat* r = NULL;
    KormilaATesterPlus* plus = NULL;
    NEWTEST(f, &t, &p, &r);
    VERIFIE(t && p && r);
    if (!t || !p || !r)
        return;
    VERIFIE(t->FigureCible == f && t->PrecisionTest == 0);
    VERIFIE(r->ResultatValide == 1 && r->RienStocke == 1 && p->NombrePositions == 50);

    /* I is the midpoint of A and B wherever the free points go. */
    t->NatureTest = 9;
    CopieCompte(t->NomsTest, "I;A;B");
    TESTVAL(t, &r);
    VERIFIE(r->ResultatValide == 1 && r->ResultatTest == 1);
    p->NombrePositions = 20;
    TESTVAR(t, p, &r);
    VERIFIE(r->ResultatValide == 1 && r->ResultatTest == 1);
    /* Its negation; A is not the midpoint of I and B. */
    t->NatureTest = 18;
    TESTVAL(t, &r);
    VERIFIE(r->ResultatValide == 1 && r->ResultatTest == 0);
    t->NatureTest = 9;
    CopieCompte(t->NomsTest, "A;I;B");
    TESTVAR(t, p, &r);
    VERIFIE(r->ResultatValide == 1 && r->ResultatTest == 0);
    /* A and I do not coincide. */
    t->NatureTest = 7;
    CopieCompte(t->NomsTest, "A;I");
    TESTVAL(t, &r);
    VERIFIE(r->ResultatTest == 0);
    /* Data the kind refuses: the call cannot run. */
    t->NatureTest = 9;
    CopieCompte(t->NomsTest, "I;A");
    TESTVAL(t, &r);
    VERIFIE(r->ResultatValide == 0);

    /* Two tests at once, both to hold. */
    NEWATESTERPLUS(f, &plus);
    VERIFIE(plus != NULL);
    if (plus) {
        plus->NombreTests = 2;
        plus->NaturesTests[0] = 9;
        CopieCompte(plus->NomsTests[0], "I;A;B");
        plus->NaturesTests[1] = 62;
        CopieCompte(plus->NomsTests[1], "k;10");
        plus->ToutesVraies = 1;
        TESTVALPLUS(plus, &r);
        VERIFIE(r->ResultatValide == 1 && r->ResultatTest == 1);
        CopieCompte(plus->NomsTests[1], "k;1");
        TESTVALPLUS(plus, &r);
        VERIFIE(r->ResultatValide == 1 && r->ResultatTest == 0);
        plus->ToutesVraies = 0;
        TESTVALPLUS(plus, &r);
        VERIFIE(r->ResultatTest == 1);
        DISPOSEATESTERPLUS(&plus);
        VERIFIE(plus == NULL);
    }

    DISPOSETEST(&t, &p, &r);
    VERIFIE(t == NULL && p == NULL && r == NULL);
}

static void StockageEtAnimation(KormilaFigure* f) {
    unsigned char noms[256], nom[256], repere[256];
    KormilaParametres* p = NULL;
    KormilaResultat* r = NULL;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    uint8_t erreur = 0;
    NEWPARAMETRES(&p);
    NEWRESULTAT(&r);
    VERIFIE(p && r);
    if (!p || !r)
        return;

    STOCKE(f, Compte(noms, "A;I"), &r);
    VERIFIE(r->RienStocke == 0 && r->NombreObjetsStockes == 2);
    STOCKE(f, Compte(noms, "A;I"), &r);
    VERIFIE(r->ResultatTest == 0); /* nothing moved */

    COORDONNESPOINT(f, Compte(nom, "A"), Compte(repere, ""), &x, &y, &erreur);
    CopieCompte(p->ObjetsAMouvoir, "A");
    p->NombrePositions = 5;
    ANIMFIG(f, p, &r);
    VERIFIE(r->ResultatValide == 1);
    COORDONNESPOINT(f, Compte(nom, "A"), Compte(repere, ""), &x2, &y2, &erreur);
    VERIFIE(erreur == 0 && (!Proche(x, x2) || !Proche(y, y2)));
    /* Back to where it started. */
    ATTEINTPOSITION(f, p, &r);
    COORDONNESPOINT(f, Compte(nom, "A"), Compte(repere, ""), &x2, &y2, &erreur);
    VERIFIE(erreur == 0 && Proche(x, x2) && Proche(y, y2));
    /* I followed A. */
    COORDONNESPOINT(f, Compte(nom, "I"), Compte(repere, ""), &x2, &y2, &erreur);
    VERIFIE(erreur == 0 && Proche(x2, 2) && Proche(y2, 1));

    VERIFIE(ESTVARIABLEPARANTECEDENTS(f, Compte(nom, "I")) == 1);
    VERIFIE(ESTVARIABLEPARANTECEDENTS(f, Compte(nom, "A")) == 1);
    VERIFIE(ESTVARIABLEPARANTECEDENTS(f, Compte(nom, "o")) == 0);

    DISPOSEPARAMETRES(&p);
    DISPOSERESULTAT(&r);
    VERIFIE(p == NULL && r == NULL);
}

/* Files: a faulty figure text loads as an empty figure whose kept text goes
 * with it (the leak checker of a sanitized build sees it otherwise), and a
 * protected file is not saved over. */
static void Fichiers(KormilaFigure* f) {
    char dossier[] = "/tmp/kormila_client_XXXXXX";
    char nom[300];
    unsigned char chemin[256];
    FILE* fichier;
    KormilaFigure* g;
    if (!mkdtemp(dossier)) {
        VERIFIE(!"mkdtemp");
        return;
    }
    snprintf(nom, sizeof nom, "%s/faux.qvf", dossier);
    fichier = fopen(nom, "wb");
    VERIFIE(fichier != NULL);
    if (fichier) {
        fputs("A point libre\r\nPhrase que personne ne comprend\r\n", fichier);
        fclose(fichier);
    }
    g = CREEFIGUREQVSANSFENETRE(Compte(chemin, nom));
    VERIFIE(g != NULL);
    DETRUITFIGUREQV(&g);
    VERIFIE(g == NULL);

    snprintf(nom, sizeof nom, "%s/protege.qvf", dossier);
    fichier = fopen(nom, "wb");
    VERIFIE(fichier != NULL);
    if (fichier) {
        fputs("ancien", fichier);
        fclose(fichier);
    }
    chmod(nom, 0444);
    VERIFIE(SAUVECONSTRUCTION(Compte(chemin, nom), f) == 1);
    fichier = fopen(nom, "rb");
    if (fichier) {
        char lu[16] = {0};
        VERIFIE(fread(lu, 1, sizeof lu - 1, fichier) == 6 && strcmp(lu, "ancien") == 0);
        fclose(fichier);
    }
    unlink(nom);
    snprintf(nom, sizeof nom, "%s/faux.qvf", dossier);
    unlink(nom);
    rmdir(dossier);
}

/* Deleting a predefined object deletes what is built on it, never the object
 * itself: through the figure window's command 140 and through a figure line. */
static void SuppressionDesDependants(KormilaFigure* f) {
    static char texte[60001];
    uint8_t ensemble[32] = {0};
    KormilaMessageFenetre msg;
    VERIFIE(Ligne(f, "P point de coordonn\xE9"
                     "es (1,2) dans le rep\xE8re Roxy") == 0);
    VERIFIE(Ligne(f, "t2 = time") == 0);
    ensemble[4 / 8] |= (uint8_t)(1u << (4 % 8));
    memset(&msg, 0, sizeof msg);
    msg.message = 0x0111; /* WM_COMMAND */
    msg.wParam = 140;
    msg.lParam = (intptr_t)ensemble;
    VERIFIE(TRAITEMESSAGEQV(f, &msg) == 1);
    VERIFIE(REMPLITTEXTEFIGURE(f, texte) == 1);
    VERIFIE(strstr(texte, "P point") == NULL);
    VERIFIE(strstr(texte, "t2 = time") != NULL);
    VERIFIE(strstr(texte, "Position de Roxy") != NULL);

    VERIFIE(Ligne(f, "Supprimer time") == 0);
    VERIFIE(REMPLITTEXTEFIGURE(f, texte) == 1);
    VERIFIE(strstr(texte, "t2 = time") == NULL);
    VERIFIE(strstr(texte, "I milieu") != NULL);
}

int main(void) {
    unsigned char chemin[256] = {0};
    char texte[60001];
    KormilaFigure* f = CREEFIGUREQVSANSFENETRE(chemin);
    if (!f) {
        fprintf(stderr, "no figure\n");
        return 1;
    }
    VERIFIE(Ligne(f, "A point libre") == 0);
    VERIFIE(Ligne(f, "B point libre") == 0);
    VERIFIE(Ligne(f, "Objet libre A, param\xE8tres: 0, 0") == 0);
    VERIFIE(Ligne(f, "Objet libre B, param\xE8tres: 4, 2") == 0);
    VERIFIE(Ligne(f, "I milieu du segment [AB]") == 0);
    VERIFIE(Ligne(f, "k r\xE9"
                     "el libre de [0,10]") == 0);
    VERIFIE(Ligne(f, "Objet libre k, param\xE8tre: 3") == 0);

    ValeursDeLaFigure(f);
    /* A refused expression leaves no trace in the figure. */
    VERIFIE(REMPLITTEXTEFIGURE(f, texte) == 1);
    VERIFIE(strstr(texte, "v\"v9") == NULL);

    Recherche(f);
    RechercheParAntecedents(f);
    LigneTropLongue(f);
    Tests(f);
    StockageEtAnimation(f);
    Fichiers(f);
    SuppressionDesDependants(f);

    DETRUITFIGUREQV(&f);
    VERIFIE(f == NULL);
    if (echecs)
        fprintf(stderr, "%d wrong answers\n", echecs);
    return echecs ? 1 : 0;
}
