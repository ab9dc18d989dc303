#pragma once
// The configuration file (".cf2"): which commands the menus offer and how the
// program starts, as profile keys "oui"/"non", and optionally the text every new
// untitled figure starts with, after a "[Nouvelle figure]" line.
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace quelvix {

// Options 101 to 119 and 121 of the configuration (bit k for option k).
using JeuOptions = std::bitset<256>;
JeuOptions OptionsParDefaut();
inline bool Option(const JeuOptions& o, int k) {
    return o.test(std::size_t(k));
}

inline constexpr char kMarqueNouvelleFigure[] = "[Nouvelle figure]";
// The figure text of the section holds at most this many characters.
inline constexpr std::size_t kLongueurTexteNouvelleFigure = 60000;

// The options a file sets; reads its new-figure section too (LitSectionNouvelleFigure).
JeuOptions LitConfiguration(const std::string& chemin);
// Takes the file's "[Nouvelle figure]" text as the new-figure text (option 121
// added) once it runs in a test figure; a faulty or too long one is dropped with
// a message.
void LitSectionNouvelleFigure(const std::string& chemin, JeuOptions& options);
// The text new untitled figures run, or none.
const std::optional<std::string>& TexteNouvelleFigure();
void OublieTexteNouvelleFigure();

// Writes the options to the file, with texte_figure (the one open figure's
// text) as its "[Nouvelle figure]" section when option 121 is set. The section
// already there is kept when none replaces it. The file is replaced whole, or
// left as it was: false then.
bool EcritConfiguration(const std::string& chemin, const JeuOptions& options,
                        int nombre_figures, const std::optional<std::string>& texte_figure);

} // namespace quelvix
