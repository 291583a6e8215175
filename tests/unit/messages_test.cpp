// The message catalogue: completeness, the texts fixed in every language, the menu paths
// the menu builder parses, the two format texts, the export format names, and the
// conversion between ISO-8859-1 and UTF-8.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "app/latin1.h"
#include "app/messages.h"

namespace {

// Pairs a table with its name, so a failure says which table it was.
struct named_table {
    const char* name;
    message_table* table;
    constexpr named_table(const char* n, message_table* t)
        : name(n)
        , table(t)
    {
    }
};

// #t turns the identifier into a string, so the printed name always matches the table taken.
#define TABLE(t) named_table(#t, &t)

// Every table of the catalogue, in declaration order.
const named_table all_tables[] = {
    TABLE(tlanguages),
    TABLE(t_main_title),
    TABLE(tdatmen),
    TABLE(tdatmen1),
    TABLE(tdatmen2),
    TABLE(tqxmen),
    TABLE(tqxmen1),
    TABLE(tqxmen2),
    TABLE(tqxmen3),
    TABLE(tqxmen4),
    TABLE(thelpmen),
    TABLE(thelpmen1),
    TABLE(t_nodata),
    TABLE(tnopreffile1),
    TABLE(tnopreffile2),
    TABLE(terrorline),
    TABLE(tnocolumn),
    TABLE(twronglang),
    TABLE(twrongspeed),
    TABLE(tprefsaveerr),
    TABLE(twrongkeyword),
    TABLE(twrongformat),
    TABLE(tpcconfig),
    TABLE(tpcconfiglang),
    TABLE(tpcconfigdevice),
    TABLE(tpcconfigspeed),
    TABLE(tOK),
    TABLE(tCancel),
    TABLE(tYes),
    TABLE(tNo),
    TABLE(tqxconfig),
    TABLE(tqxconfigver),
    TABLE(tqxconfigmem),
    TABLE(tqxconfigbatt),
    TABLE(tqxconfigmenulang),
    TABLE(tqxconfigtextlang),
    TABLE(tqxconfigtargetlang),
    TABLE(tqxconfigmode),
    TABLE(tqxconfigmodescan),
    TABLE(tqxconfigmodetrans),
    TABLE(tqxtransexpl),
    TABLE(tBytes),
    TABLE(tScans),
    TABLE(tce_connect1),
    TABLE(tce_connect2),
    TABLE(tce_connect3),
    TABLE(tce_serial1),
    TABLE(tce_serial2),
    TABLE(tce_serial3),
    TABLE(tce_transfer1),
    TABLE(tce_transfer2),
    TABLE(tce_transfer3),
    TABLE(tnomemory),
    TABLE(tbreak),
    TABLE(tDeleteTextPC_title),
    TABLE(tDeleteTextPC_text),
    TABLE(tappend1),
    TABLE(tappend2),
    TABLE(tappend_yes),
    TABLE(tappend_no),
    TABLE(tfs_title),
    TABLE(tfs_create_dir),
    TABLE(tfs_del_file),
    TABLE(tfs_ren_file),
    TABLE(tfs_dirs),
    TABLE(tfs_files),
    TABLE(tfs_format),
    TABLE(tfs_ASCII),
    TABLE(tfs_RTF),
    TABLE(tfs_LaTeX),
    TABLE(tfs_error1),
    TABLE(tfs_error2),
    TABLE(tfs_exists_title),
    TABLE(tfs_exists_s1),
    TABLE(texit_title),
    TABLE(texit_s1),
    TABLE(texit_s2),
    TABLE(tclear_title),
    TABLE(tclear_s1),
    TABLE(tclear_info),
    TABLE(tcr_title),
    TABLE(tcr_s1),
    TABLE(tcr_s2),
    TABLE(tcr_s3),
    TABLE(toption),
    TABLE(tusage1),
    TABLE(tusage2),
    TABLE(tusage3),
    TABLE(tusage4),
    TABLE(tusage5),
    TABLE(tusage6),
    TABLE(tover_title),
    TABLE(tover_s1),
    TABLE(tover_s2),
};
// Pins the length of the list, so a line added or dropped here by accident fails to compile. A new
// catalogue table needs both a line above and a new count.
static_assert(std::size(all_tables) == 94);

#undef TABLE

// One table's expected text per language, in the tables' own language order.
struct fixed_texts {
    const char* name;
    message_table* table;
    const char* texts[language_count];
};

// The texts whose every byte is given, in all five languages: blanks, misspellings and
// line breaks included.
// clang-format off
const fixed_texts given_texts[] = {
        {"tlanguages", &tlanguages,
         {"Deutsch",
          "English",
          "Fran\xE7" "ais",
          "Espa\xF1ol",
          "Italiano"}},
        {"tdatmen", &tdatmen,
         {"/_Datei",
          "/_File",
          "/_Fichier",
          "/_Archivo",
          "/_File"}},
        {"tdatmen1", &tdatmen1,
         {"/Datei/_Speichern+Exportieren",
          "/File/_Save+Export",
          "/Fichier/_Sauvegarder+Exporter",
          "/Archivo/_Grabar+Exportar",
          "/_File/_Salvare+Esportare"}},
        {"tdatmen2", &tdatmen2,
         {"/Datei/Programm _beenden",
          "/File/_Quit",
          "/Fichier/_Terminer",
          "/Archivo/_Salir",
          "/File/_Esci"}},
        {"tqxmen", &tqxmen,
         {"/_QUILLEX",
          "/_QUILLEX",
          "/_QUILLEX",
          "/_QUILLEX",
          "/_QUILLEX"}},
        {"tqxmen1", &tqxmen1,
         {"/QUILLEX/_Text einlesen",
          "/QUILLEX/_Read Text",
          "/QUILLEX/_Extraire le texte",
          "/QUILLEX/_Extraer el texto",
          "/QUILLEX/_Estrai il testo"}},
        {"tqxmen2", &tqxmen2,
         {"/QUILLEX/Lesestift Speicher _l\xF6schen",
          "/QUILLEX/_Erase QUILLEX memory",
          "/QUILLEX/_Supprimmer la m\xE9moire du stylo lectuer",
          "/QUILLEX/E_liminar la memoria del estilo lector",
          "/QUILLEX/E_limina la memoria della penna lettrice"}},
        {"tqxmen3", &tqxmen3,
         {"/QUILLEX/Lesestift _konfigurieren",
          "/QUILLEX/_Configure QUILLEX",
          "/QUILLEX/_Configurer le stylo lectuer",
          "/QUILLEX/_Configurar el estilo lector",
          "/QUILLEX/_Configurar la penna lettrice"}},
        {"tqxmen4", &tqxmen4,
         {"/QUILLEX/_PC konfigurieren",
          "/QUILLEX/Configure _PC",
          "/QUILLEX/Configurer _PC",
          "/QUILLEX/Configurar _PC",
          "/QUILLEX/Configurar _PC"}},
        {"thelpmen", &thelpmen,
         {"/_Hilfe",
          "/_Help",
          "/_Aide",
          "/_Ayuda",
          "/_Guida"}},
        {"thelpmen1", &thelpmen1,
         {"/Hilfe/_Produktinformation",
          "/Help/_Info",
          "/Aide/_Info",
          "/Ayuda/_Informaci\xF3n",
          "/Guida/_Info"}},
        {"tqxtransexpl", &tqxtransexpl,
         {"    Daten werden \xFC" "bertragen...    ",
          "    Transfer in progress...    ",
          "    Transfert en cours...    ",
          "    Los datos est\xE1n siendo transmitidos...    ",
          "    Trasferimento in corso...    "}},
        {"tce_connect1", &tce_connect1,
         {"Verbindung zum QUILLEX fehlgeschlagen.",
          "Connection to QUILLEX failed.",
          "Connection au QUILLEX a \xE9" "chou\xE9.",
          "La conexi\xF3n con el QUILLEX ha fallado.",
          "Connessione con QUILLEX fallita."}},
        {"tce_connect2", &tce_connect2,
         {"Bitte \xFC" "berpr\xFC" "fen Sie die Verkabelung und stellen Sie sicher, ",
          "Please check the cabling and make sure ",
          "V\xE9rifier le raccordement et assurer vous ",
          "Por favor, revise la conexi\xF3n del cable y asegurese ",
          "Per favore controlli il cablaggio e si assicursi"}},
        {"tce_connect3", &tce_connect3,
         {"dass der QUILLEX eingeschaltet ist.",
          "that the QUILLEX is activated.",
          "que le QUILLEX est en position marche.",
          "de que el QUILLEX est\xE1 conectado.",
          "de il QUILLEX sia accesso."}},
        {"tce_serial1", &tce_serial1,
         {"Zugriff auf serielle Schnittstelle fehlgeschlagen.",
          "Access to the serial interface failed.",
          "Acc\xE8s \xE0 l'interface de s\xE9rie a \xE9" "chou\xE9.",
          "El acceso al puerto de comunicaciones ha fallado.",
          "Accesso all'interfaccia seriale fallito."}},
        {"tce_serial2", &tce_serial2,
         {"Bitte stellen Sie sicher, da\xDF Sie Schreib- und ",
          "Please make sure you have write and ",
          "Assurer vous d'avoir l'autorisation d'\xE9" "crire ",
          "Por favor, asegurese de que tiene permiso de ",
          "Per favore si assicursi di avere l'autorizzazione "}},
        {"tce_serial3", &tce_serial3,
         {"Leserechte besitzen.",
          "read access rights.",
          "et de lire.",
          "escritura y de lectura.",
          "a scrivere e a leggere"}},
        {"tce_transfer1", &tce_transfer1,
         {"\xDC" "bertragungsfehler!",
          "Transmission error!",
          "Erreur de transmission !",
          "Error en la transmisi\xF3n!",
          "Errore di tresmissione!"}},
        {"tce_transfer2", &tce_transfer2,
         {"Versuchen Sie, die \xDC" "bertragung bei einer geringeren ",
          "Retry the transfer again ",
          "Essayer de nouveau le transfert avec ",
          "Intente de nueva transmisi\xF3n con una ",
          "Provare di nuovo il trasferimento con"}},
        {"tce_transfer3", &tce_transfer3,
         {"Geschwindigkeit zu wiederholen.",
          "at a lower speed. ",
          "une vitesse inf\xE9rieure.",
          "velocidad inferior.",
          "una velocita minora"}},
        {"tappend1", &tappend1,
         {"Soll der einzulesende Text angeh\xE4ngt oder der ",
          "Should the additional text be attached or ",
          "Le texte suppl\xE9mentaire doit-il \xEAtre en pi\xE8" "ce jointe ",
          "\xBF" "El texto a leer ha de reemplazar al texto existente ",
          "Il testo addizionalo dovrebbe esser in appendice o "}},
        {"tappend2", &tappend2,
         {"bestehende Text \xFC" "berschrieben werden?",
          "should the old text be overwritten?",
          "ou l'ancien texte doit-il remplac\xE9 ?",
          "o ha de a\xF1" "adirse al mismo?",
          "il testo vecchio dovrebbe essere sostituitto?"}},
        {"tfs_ASCII", &tfs_ASCII,
         {"ASCII (ISO-8859-1)",
          "ASCII (ISO-8859-1)",
          "ASCII (ISO-8859-1)",
          "ASCII (ISO-8859-1)",
          "ASCII (ISO-8859-1)"}},
        {"tfs_RTF", &tfs_RTF,
         {"RTF",
          "RTF",
          "RTF",
          "RTF",
          "RTF"}},
        {"tfs_LaTeX", &tfs_LaTeX,
         {"LaTeX",
          "LaTeX",
          "LaTeX",
          "LaTeX",
          "LaTeX"}},
        {"tfs_error1", &tfs_error1,
         {"File konnte unter dem angegebenen Filenamen",
          "File could not be saved under the ",
          "Le fichier n'a pas pu \xEAtre sauvegard\xE9 sous le ",
          "El archivo no ha podido ser grabado bajo ",
          "Il file non \xE8 salvato con il nome del"}},
        {"tfs_error2", &tfs_error2,
         {"nicht gespeichert werden.",
          "given filename.",
          "nom du fichier donn\xE9.",
          "el nombre propuesto.",
          "file datto."}},
        {"tclear_s1", &tclear_s1,
         {"Sind Sie sicher, da\xDF der Speicher des\n"
          "QUILLEXs gel\xF6scht werden soll?",
          "Are you sure you want to erase\n"
          "all data stored in the QUILLEX?",
          "Etes-vous s\xFBr de vouloir supprimer toutes les donn\xE9" "es\n"
          "sauvegard\xE9" "es dans le QUILLEX ?",
          "\xBF" "Est\xE1 seguro de que los datos grabados\n"
          "en el QUILLEX ha de ser borrados?",
          "Siete certi? Volete eliminare\n"
          "tutti dati salvati in QUILLEX?"}},
        {"tcr_s1", &tcr_s1,
         {"QUILLEX f\xFCr Linux Version %s",
          "QUILLEX for Linux version %s",
          "QUILLEX pour Linux version %s",
          "QUILLEX para Linux Version %s",
          "QUILLEX per Linux Version %s"}},
        {"tusage1", &tusage1,
         {"Kommandozeilenoptionen:",
          "Commandline options:",
          "Options ligne de commande:",
          "Opciones de linea de comando:",
          "Opzioni dei comandi:"}},
        {"tusage2", &tusage2,
         {"Dieser Text.",
          "This text.",
          "Ce texte.",
          "Este texto",
          "Questo testo"}},
        {"tusage3", &tusage3,
         {"Batch-Mode: kein Fenster \xF6" "ffnen.",
          "Batch mode: do not open window",
          "Mode Batch: ne pas ouvrir window.",
          "Modo Batch: no abrir la ventana.",
          "Modo Batch: non \xE8 possibile aprire la fenestra."}},
        {"tusage4", &tusage4,
         {"Name der Schnittstelle.",
          "Interface name.",
          "Nom de l'interface.",
          "Nombre del interface",
          "Nome dell'interfaccia"}},
        {"tusage5", &tusage5,
         {"Geschwindigkeit (z.B. 38400)",
          "Speed (e.g. 38400)",
          "Vitesse ( par example 38400 )",
          "Velocidad (por ejemplo 38400)",
          "Velocit\xE0 (per esempio 38400)"}},
        {"tusage6", &tusage6,
         {"Ausgabeformat (ascii, rtf, latex)",
          "Output format",
          "Format d'\xE9mission (ascii, rtf, latex)",
          "Formato de emisi\xF3n (ascii, rtf, latex)",
          "Formato di emissione (ascii, rtf, latex)"}},
};
// clang-format on

int count_of(const std::string& text, const std::string& part)
{
    // Searches again one byte after each hit, so overlapping matches count: count_of("aaa", "aa")
    // is 2.
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string without_underscores(std::string text)
{
    // Removes every underscore, so "/_Datei" becomes "/Datei".
    std::erase(text, '_');
    return text;
}

// Sets the interface language for one test and puts the previous one back.
struct language_scope {
    // Read from root.language when the scope is built, before the constructor body changes it.
    int saved = root.language;
    explicit language_scope(int language)
    {
        root.language = language;
    }
    // Puts the saved language back. Nested scopes unwind in reverse order, so the outermost one
    // restores the language the test started with.
    ~language_scope()
    {
        root.language = saved;
    }
};

} // namespace

TEST(Messages, EveryTableHoldsFiveLatin1Texts)
{
    for (const auto& entry : all_tables) {
        // Every table must hold a usable text at each language index, from 0 to language_count -
        // 1.
        for (int language = 0; language < language_count; ++language) {
            // Each table is indexed by language.
            const char* text = (*entry.table)[language];
            ASSERT_NE(text, nullptr) << entry.name << " " << language;
            // An empty label counts as missing too.
            EXPECT_NE(text[0], '\0') << entry.name << " " << language;
            // UTF-8 pasted in place of ISO-8859-1 shows as a lead byte 0xC2..0xC3
            // followed by a continuation byte; control bytes other than the line feed
            // have no place in a label.
            for (const char* p = text; *p; ++p) {
                auto byte = static_cast<unsigned char>(*p);
                // At the last character, p[1] is the terminator. It lies outside 0x80 to 0xBF, so
                // the read stays inside the string and a lead byte at the very end is not flagged.
                auto next = static_cast<unsigned char>(p[1]);
                EXPECT_FALSE((byte == 0xC2 || byte == 0xC3) && next >= 0x80 && next <= 0xBF)
                    << entry.name << " " << language;
                // Only the line feed may lie below 0x20; a tab or a carriage return fails.
                EXPECT_TRUE(byte >= 0x20 || byte == '\n') << entry.name << " " << language;
            }
        }
    }
}

// EXPECT_STREQ compares characters, not pointers, so every byte of each given text counts,
// including trailing blanks.
TEST(Messages, GivenTextsAreExactBytes)
{
    for (const auto& c : given_texts) {
        for (int language = 0; language < language_count; ++language)
            EXPECT_STREQ((*c.table)[language], c.texts[language]) << c.name << " " << language;
    }
}

TEST(Messages, MenuPathsHaveOneMnemonicAndMatchTheirBranch)
{
    // Each entry's menu path paired with the branch it must stand under.
    struct {
        message_table* entry;
        message_table* branch;
    } const entries[] = {
        { &tdatmen1, &tdatmen },
        { &tdatmen2, &tdatmen },
        { &tqxmen1, &tqxmen },
        { &tqxmen2, &tqxmen },
        { &tqxmen3, &tqxmen },
        { &tqxmen4, &tqxmen },
        { &thelpmen1, &thelpmen },
    };
    // The three top-level branches, each checked on its own before the entries.
    message_table* const branches[] = { &tdatmen, &tqxmen, &thelpmen };
    for (int language = 0; language < language_count; ++language) {
        for (auto* branch : branches) {
            const std::string path = (*branch)[language];
            // The only slash is the first character, so a branch has exactly one level.
            ASSERT_EQ(path.rfind('/'), 0u) << path;
            // Exactly one underscore marks the mnemonic, and it must not end the path, since it
            // marks the letter after it.
            EXPECT_EQ(count_of(path, "_"), 1) << path;
            EXPECT_NE(path.back(), '_') << path;
        }
        // The branch part is compared without underscores, as the menu builder does:
        // the Italian Save entry "/_File/_Salvare+Esportare" stands under "/_File".
        for (const auto& e : entries) {
            const std::string path = (*e.entry)[language];
            const std::string branch = (*e.branch)[language];
            // The last slash splits the entry's label from its branch part. A slash at 0 would
            // leave no branch part and make the entry a branch itself.
            const auto cut = path.rfind('/');
            ASSERT_NE(cut, 0u) << path;
            const std::string last = path.substr(cut + 1);
            // The entry's own label follows the same mnemonic rule as a branch.
            EXPECT_EQ(count_of(last, "_"), 1) << path;
            EXPECT_NE(last.back(), '_') << path;
            // For example, German Quit "/Datei/Programm _beenden": the part before the last slash,
            // "/Datei", equals "/_Datei" without its underscore.
            EXPECT_EQ(without_underscores(path.substr(0, cut)), without_underscores(branch))
                << path;
        }
    }
}

TEST(Messages, OnlyTheTwoFormatsHoldAPlaceholder)
{
    for (int language = 0; language < language_count; ++language) {
        const std::string title = t_main_title[language];
        // The main title is the same in every language as the English one.
        EXPECT_EQ(title, t_main_title[1]);
        EXPECT_EQ(count_of(title, "%"), 1) << title;
        // It starts with a fixed prefix that holds the only %, a %s, and the size check below
        // requires more text after that prefix.
        EXPECT_EQ(title.rfind("QUILLEX V%s ", 0), 0u) << title;
        EXPECT_GT(title.size(), std::strlen("QUILLEX V%s ")) << title;

        const std::string about = tcr_s1[language];
        EXPECT_EQ(count_of(about, "%"), 1) << about;
        // The about line has one %, and it is %s; a % followed by any other letter would fail the
        // second count.
        EXPECT_EQ(count_of(about, "%s"), 1) << about;
    }
    // Every other text is handed over as an argument, but a stray % would still turn
    // into a conversion wherever a caller used it as a format by mistake.
    for (const auto& entry : all_tables) {
        // The two texts checked above are the only ones allowed a %.
        if (entry.table == &t_main_title || entry.table == &tcr_s1)
            continue;
        for (int language = 0; language < language_count; ++language)
            EXPECT_EQ(std::strchr((*entry.table)[language], '%'), nullptr)
                << entry.name << " " << language;
    }
}

TEST(Messages, TheAboutLinesHoldTwoLinesEach)
{
    for (int language = 0; language < language_count; ++language) {
        const std::string rights = tcr_s2[language];
        const std::string libraries = tcr_s3[language];
        // Each of the two about texts spans exactly two lines, with one line feed between them.
        EXPECT_EQ(count_of(rights, "\n"), 1) << rights;
        EXPECT_EQ(count_of(libraries, "\n"), 1) << libraries;
        EXPECT_NE(rights.find("2026"), std::string::npos) << rights;
        EXPECT_NE(libraries.find("gtk+ (https://www.gtk.org)"), std::string::npos) << libraries;
        EXPECT_NE(libraries.find(" (https://www.gnu.org/software/libc/)"), std::string::npos)
            << libraries;
    }
    // In the German library text, a blank follows the line feed.
    EXPECT_NE(std::string(tcr_s3[0]).find("\n "), std::string::npos);
}

TEST(Messages, WarningsReadAlikeInEveryDialog)
{
    for (int language = 0; language < language_count; ++language) {
        // The exit, clear and overwrite dialogs share the file-exists dialog's title in each
        // language, and the overwrite question matches the exit question.
        EXPECT_STREQ(texit_title[language], tfs_exists_title[language]) << language;
        EXPECT_STREQ(tclear_title[language], tfs_exists_title[language]) << language;
        EXPECT_STREQ(tover_title[language], tfs_exists_title[language]) << language;
        EXPECT_STREQ(tover_s1[language], texit_s1[language]) << language;
    }
}

TEST(Messages, FormatLabelsAndKeywordsByIndex)
{
    // Language 1 is English, as the tlanguages texts show.
    const language_scope english(1);
    struct {
        int index;
        const char* label;
        const char* keyword;
    } const cases[] = {
        { 0, "ASCII (ISO-8859-1)", "ascii" },
        { 1, "RTF", "rtf" },
        { 2, "LaTeX", "latex" },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(get_format_string(c.index), c.label);
        // The second argument is 1 in every call; the label still follows the current language,
        // English here.
        EXPECT_STREQ(get_format_string_lang(c.index, 1), c.label);
        // The keyword is the lowercase word the command line accepts, the same in every language.
        EXPECT_STREQ(get_format_string_opt(c.index), c.keyword);
    }
    // Indexes outside 0 to 2 give a null pointer from all three functions, not a text.
    for (int index : { 3, -1 }) {
        EXPECT_EQ(get_format_string(index), nullptr) << index;
        EXPECT_EQ(get_format_string_lang(index, 1), nullptr) << index;
        EXPECT_EQ(get_format_string_opt(index), nullptr) << index;
    }
}

TEST(Messages, FormatLabelIsTakenInTheCurrentLanguage)
{
    const language_scope english(1);
    // With English current, asking for language 0 still gives the English label. The pointer
    // equality below shows it is the English table entry itself, so the second argument does not
    // choose the language.
    EXPECT_STREQ(get_format_string_lang(1, 0), "RTF");
    EXPECT_EQ(get_format_string_lang(1, 0), tfs_RTF[1]);
    // A second scope inside the first. It is undone first, and then the English scope restores the
    // original language.
    const language_scope italian(4);
    // Both labels now come from the Italian entries, whatever the second argument names.
    EXPECT_EQ(get_format_string(0), tfs_ASCII[4]);
    EXPECT_EQ(get_format_string_lang(2, 1), tfs_LaTeX[4]);
}

TEST(Latin1, EveryByteSurvivesTheRoundTripThroughUtf8)
{
    // Every byte value except 0; the round trip must give back exactly the same bytes.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    // One fixed example of a byte above 0x7F becoming two bytes.
    EXPECT_EQ(latin1_to_utf8("\xE7"), "\xC3\xA7");
    EXPECT_EQ(utf8_to_latin1(latin1_to_utf8(all)), all);
}

TEST(Latin1, MalformedOrUnrepresentableUtf8BecomesAQuestionMark)
{
    const struct {
        const char* utf8;
        const char* latin1;
    } cases[] = {
        { "\xC4\x80", "?" }, // U+0100, beyond ISO-8859-1
        { "\xF0\x9F\x98\x80x", "?x" }, // four bytes
        { "\x80x", "?x" }, // a stray continuation byte
        { "\xC3", "?" }, // cut short at the end
        { "\xC3x", "?x" }, // cut short before a letter
        { "\xC0\xAF", "?" }, // '/' in two bytes
        { "\xE0\x80\xAF", "?" }, // '/' in three bytes
        { "\xF0\x80\x83\xA9", "?" }, // U+00E9 in four bytes
    };
    // Each bad sequence gives one question mark and no more, and a byte after a cut-short sequence
    // survives: "\xC3x" gives "?x". Overlong forms are not decoded to the character they encode.
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_latin1(c.utf8), c.latin1) << testing::PrintToString(c.utf8);
}
