// Test support: the fixed pieces of the RTF and LaTeX documents, written out, and a text
// buffer filled for an export.
#pragma once

#include <glib.h>

#include <cstring>
#include <string>

#include "app/state.h"

inline const std::string rtf_head = "{\\rtf1\\ansi\\deff1\n"
                                    "{\\fonttbl{\\f0\\froman new century schoolbook;}}\n"
                                    "{\\stylesheet{\\s1\\snext1 Standard;}}\n"
                                    "\\pard\\plain\\s1\\f0 ";
inline const std::string rtf_par = "\n\\par\\pard\\plain\\s1\\f0 ";
inline const std::string rtf_tail = "\n\\par\n\\par}";
inline const std::string latex_head = "\\documentclass[a4paper,12pt]{article}\n"
                                      "\\usepackage[latin1]{inputenc}\n"
                                      "\\usepackage[T1]{fontenc}\n"
                                      "\n"
                                      "\\parskip\\medskipamount\n"
                                      "\\parindent 0cm\n"
                                      "\n"
                                      "\\begin{document}\n";
inline const std::string latex_tail = "\n\\end{document}\n";

// A fresh record with defaults whose buffer holds text, one attribute byte per character
// (attributes as long as text), marked unsaved.
inline void load_text(const std::string& text, const std::string& attributes)
{
    reset_root();
    SetDefaultPreferences();
    root.capacity = static_cast<int>(text.size()) + 1;
    root.text = static_cast<unsigned char*>(g_malloc(root.capacity));
    root.attributes = static_cast<unsigned char*>(g_malloc(root.capacity));
    std::memcpy(root.text, text.c_str(), text.size() + 1);
    std::memcpy(root.attributes, attributes.data(), attributes.size());
    root.length = static_cast<int>(text.size());
    root.unsaved = 1;
}
