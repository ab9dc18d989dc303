/*
 * Renders a parsed formula tree as short prefix text so that tests can compare whole trees as
 * strings. nom_operateur turns an operator code into its keyword or symbol. ecrit walks the tree
 * recursively by node kind, taking built-in function names from nom_fonction and the other names
 * from the caller's TablesNoms. montre then escapes the text byte by byte, so blanks, control
 * bytes and high bytes stay readable in test output and in failure messages.
 */
#pragma once
// Writes a formula tree as a short prefix text, so that tests can compare trees.
#include <string>

#include "formula_tree.h"
#include "parser.h"
#include "preprocessing.h"

namespace vantrel::test {

// Operators with a named code print as their keyword or symbol. Any other code prints as the
// single character with that value, so '+' prints as "+" and '*' as "*".
inline std::string nom_operateur(std::uint8_t op) {
    switch (op) {
    case code::SupEgal:
        return ">=";
    case code::InfEgal:
        return "<=";
    case code::Different:
        return "<>";
    case code::Et:
        return "et";
    case code::Ou:
        return "ou";
    case code::Non:
        return "non";
    case code::ProduitScalaire:
        return ".";
    case code::Croix:
        return "x";
    case code::ProduitVectoriel:
        return "^v";
    default:
        return std::string(1, char(op));
    }
}

// A null child prints as nil, so a missing operand shows up in the text instead of being
// dereferenced. Children print in index order, and each node kind prints only as many of them as
// it uses.
inline std::string ecrit(const NoeudFormule* n, const TablesNoms& noms) {
    if (!n)
        return "nil";
    auto e = [&](int i) { return ecrit(n->c[i], noms); };
    // Codes below fonction::NombreIntegrees are built-in functions. Higher codes index the
    // function table from zero, so code NombreIntegrees + 1 prints noms.fonctions[1].
    auto nomf = [&]() {
        return n->code < fonction::NombreIntegrees
                   ? std::string(nom_fonction(n->code))
                   : noms.fonctions[n->code - fonction::NombreIntegrees].str();
    };
    switch (n->nature) {
    case NoeudOperation:
        return "(" + nom_operateur(n->code) + " " + e(0) + " " + e(1) + ")";
    case NoeudFonction1:
        return nomf() + "(" + e(0) + ")";
    case NoeudFonction2:
        return nomf() + "(" + e(0) + "," + e(1) + ")";
    case NoeudFonction3:
        return nomf() + "(" + e(0) + "," + e(1) + "," + e(2) + ")";
    case NoeudFonction4:
        return nomf() + "(" + e(0) + "," + e(1) + "," + e(2) + "," + e(3) + ")";
    case NoeudVariable:
        // ArgumentVide marks an empty argument slot and prints as _. Any other code indexes
        // noms.variables directly, so it must be below that table's size.
        return n->code == code::ArgumentVide ? "_" : noms.variables[n->code].str();
    case NoeudNombre:
        return std::string(texte_noeud(n));
    case NoeudUnaire:
        // The 1 after the operator tells a unary sign from a binary one: "(-1 x)" against "(- a
        // b)".
        return "(" + nom_operateur(n->code) + "1 " + e(0) + ")";
    case NoeudParenthese:
        return "[" + e(0) + "]";
    case NoeudParentheseVecteur:
        return "[v " + e(0) + "]";
    case NoeudTextePoints:
        return "pts:" + std::string(texte_noeud(n));
    case NoeudVecteurScalaire:
        return "(v/ " + e(0) + " " + e(1) + ")";
    case NoeudScalaireVecteur:
        return "(sv " + e(0) + " " + e(1) + ")";
    case NoeudVecteurPoints:
        return "vec:" + std::string(texte_noeud(n));
    case NoeudOperationVecteur:
        return "(v" + nom_operateur(n->code) + " " + e(0) + " " + e(1) + ")";
    case NoeudSigneVecteur:
        return "(v" + nom_operateur(n->code) + "1 " + e(0) + ")";
    // An unknown node kind prints as ? rather than failing, so the mismatch shows in the compared
    // text.
    default:
        return "?";
    }
}

// Bytes of a coded text, printable ASCII as itself and other bytes as <hh>.
inline std::string montre(std::string_view s) {
    std::string r;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : s) {
        // Bytes 0x21 to 0x7E print as themselves. The blank, control bytes and bytes from 0x7F up
        // become two upper-case hex digits in angle brackets, so a blank shows as <20>.
        if (c >= 0x21 && c < 0x7F) {
            r += char(c);
        } else {
            r += '<';
            r += hex[c >> 4];
            r += hex[c & 15];
            r += '>';
        }
    }
    return r;
}

} // namespace vantrel::test
