#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace kormila {

namespace {

std::string Format(const char* format, int precision, Real6 x) {
    char buf[400];
    std::snprintf(buf, sizeof buf, format, precision, x);
    return buf;
}

// Trailing zeros of a decimal part, then a final ".".
void OteZerosFinaux(std::string& s) {
    if (s.find('.') == std::string::npos)
        return;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
}

} // namespace

Texte TexteReel(Real6 x) {
    if (x == 0)
        return TexteDe("0");
    std::string s = Format("%.*f", std::floor(x) == x ? 0 : 11, x);
    OteZerosFinaux(s);
    // A tiny negative value rounds to zero, which has no sign.
    if (s == "-0")
        s = "0";
    return TexteDe(s);
}

Texte TexteReelDecimales(Real6 x, int decimales) {
    const int n = decimales < 0 ? 0 : (decimales > 11 ? 11 : decimales);
    Real6 y = std::fabs(x);
    std::string s;
    if (y >= 1e11 || (y <= 1e-11 && n == 11)) {
        const std::string sci = Format("%.*E", 10, y);
        const auto e = sci.find('E');
        std::string mantisse = sci.substr(0, e);
        OteZerosFinaux(mantisse);
        const int exposant = std::stoi(sci.substr(e + 1));
        s = mantisse;
        if (exposant != 0) {
            s += " x 10^(";
            if (exposant < 0)
                s += "-";
            s += TexteReel(std::abs(exposant)).view();
            s += ")";
        }
    } else {
        const Real6 p = std::pow(10.0, n);
        Real6 r = std::floor(y * p);
        if (y * p - r >= 0.5)
            r += 1;
        y = r / p;
        s = Format("%.*f", n > 1 ? n : 1, y);
        OteZerosFinaux(s);
    }
    if (x < 0 && s != "0") {
        std::string signe = "-";
        s = signe.append(s);
    }
    return TexteDe(s);
}

Real6 ValeurTexte(std::string_view texte) {
    // Leading blanks, digits, an optional "." and fraction, an optional exponent.
    while (!texte.empty() && texte.front() == ' ')
        texte.remove_prefix(1);
    bool negatif = false;
    if (!texte.empty() && (texte.front() == '+' || texte.front() == '-')) {
        negatif = texte.front() == '-';
        texte.remove_prefix(1);
    }
    std::size_t i = 0, chiffres = 0;
    auto digits = [&] {
        while (i < texte.size() && texte[i] >= '0' && texte[i] <= '9') {
            ++i;
            ++chiffres;
        }
    };
    digits();
    if (i < texte.size() && texte[i] == '.') {
        ++i;
        digits();
    }
    if (chiffres == 0)
        return 0;
    if (i < texte.size() && (texte[i] == 'e' || texte[i] == 'E')) {
        ++i;
        if (i < texte.size() && (texte[i] == '+' || texte[i] == '-'))
            ++i;
        const auto debut = i;
        while (i < texte.size() && texte[i] >= '0' && texte[i] <= '9')
            ++i;
        if (i == debut)
            return 0;
    }
    if (i != texte.size())
        return 0;
    // from_chars wants a digit before the point.
    std::string s = texte[0] == '.' ? "0" : "";
    s.append(texte);
    Real6 v = 0;
    auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || fin != s.data() + s.size() || !std::isfinite(v))
        return 0;
    return negatif ? -v : v;
}

} // namespace kormila
