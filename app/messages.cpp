// The message catalogue: every text the user sees, in the five interface languages.
//
// Tables stand in the order of app/messages.h. Element i of a table is the text in
// language i (0 German, 1 English, 2 French, 3 Spanish, 4 Italian). Non-ASCII characters
// are written as ISO-8859-1 byte escapes; where a letter would run on into an escape's hex
// digits, the literal is split in two, and a one-line text so split stands in parentheses,
// which tells the compiler that no comma is missing there. Menu paths keep the
// item-factory syntax: "/" separates branch and entry, "_" marks the mnemonic of the name
// that follows it.

#include "app/messages.h"

// One string for every language, so it is no message table.
const char* const qx_version = "1.0";

// The split literals read better kept on one line each.
// clang-format off
message_table tlanguages = {
    "Deutsch",
    "English",
    ("Fran\xE7" "ais"),
    "Espa\xF1ol",
    "Italiano",
};

// Every table must list exactly five texts in language order. A missing one leaves a null pointer
// that msg returns for that language, and a sixth does not compile. Each row here holds one %s, so
// the text is a printf format that needs one string argument.
message_table t_main_title = {
    "QUILLEX V%s (qxlink)",
    "QUILLEX V%s (qxlink)",
    "QUILLEX V%s (qxlink)",
    "QUILLEX V%s (qxlink)",
    "QUILLEX V%s (qxlink)",
};

// The entries in tdatmen1 and tdatmen2 repeat this branch name, without its underscore, as the
// first part of their path ("/_File" and "/File/_Quit"). Renaming a branch means changing its
// entries in the same language.
message_table tdatmen = {
    "/_Datei",
    "/_File",
    "/_Fichier",
    "/_Archivo",
    "/_File",
};

// The plus sign belongs to the label and is no menu syntax; the underscore gives the mnemonic to
// the letter after it.
message_table tdatmen1 = {
    "/Datei/_Speichern+Exportieren",
    "/File/_Save+Export",
    "/Fichier/_Sauvegarder+Exporter",
    "/Archivo/_Grabar+Exportar",
    "/_File/_Salvare+Esportare",
};

// An underscore may stand inside the name: in the German row it marks the first letter of the
// second word.
message_table tdatmen2 = {
    "/Datei/Programm _beenden",
    "/File/_Quit",
    "/Fichier/_Terminer",
    "/Archivo/_Salir",
    "/File/_Esci",
};

// The device name is the same in all five rows.
message_table tqxmen = {
    "/_QUILLEX",
    "/_QUILLEX",
    "/_QUILLEX",
    "/_QUILLEX",
    "/_QUILLEX",
};

// Within each language the four entries of this branch use four different mnemonic letters; a new
// or changed entry should keep them distinct.
message_table tqxmen1 = {
    "/QUILLEX/_Text einlesen",
    "/QUILLEX/_Read Text",
    "/QUILLEX/_Extraire le texte",
    "/QUILLEX/_Extraer el texto",
    "/QUILLEX/_Estrai il testo",
};

// An underscore may also follow the first letter, as in "E_liminar", which marks the second
// letter.
message_table tqxmen2 = {
    "/QUILLEX/Lesestift Speicher _l\xF6schen",
    "/QUILLEX/_Erase QUILLEX memory",
    "/QUILLEX/_Supprimmer la m\xE9moire du stylo lectuer",
    "/QUILLEX/E_liminar la memoria del estilo lector",
    "/QUILLEX/E_limina la memoria della penna lettrice",
};

message_table tqxmen3 = {
    "/QUILLEX/Lesestift _konfigurieren",
    "/QUILLEX/_Configure QUILLEX",
    "/QUILLEX/_Configurer le stylo lectuer",
    "/QUILLEX/_Configurar el estilo lector",
    "/QUILLEX/_Configurar la penna lettrice",
};

// The mnemonic falls on the same abbreviation in every row, so it is the same letter throughout.
message_table tqxmen4 = {
    "/QUILLEX/_PC konfigurieren",
    "/QUILLEX/Configure _PC",
    "/QUILLEX/Configurer _PC",
    "/QUILLEX/Configurar _PC",
    "/QUILLEX/Configurar _PC",
};

// thelpmen1 repeats this branch name, without its underscore, as the first part of its path.
message_table thelpmen = {
    "/_Hilfe",
    "/_Help",
    "/_Aide",
    "/_Ayuda",
    "/_Guida",
};

message_table thelpmen1 = {
    "/Hilfe/_Produktinformation",
    "/Help/_Info",
    "/Aide/_Info",
    "/Ayuda/_Informaci\xF3n",
    "/Guida/_Info",
};

// The French row is split where an escape runs into a letter, so it stands in parentheses as a
// single element.
message_table t_nodata = {
    "Im QUILLEX sind keine Daten gespeichert.",
    "There are no data stored in the QUILLEX.",
    ("Aucune donn\xE9" "e n'est enregistr\xE9" "e dans le QUILLEX."),
    "No hay datos almacenados en el QUILLEX.",
    "Nel QUILLEX non ci sono dati memorizzati.",
};

message_table tnopreffile1 = {
    "Einstellungen konnten nicht geladen werden:",
    "Settings can not be loaded:",
    "Impossible de charger les param\xE8tres :",
    "No se pudo cargar la configuraci\xF3n:",
    "Impossibile caricare le impostazioni:",
};

// In the French row the first escape is followed by a letter that is no hex digit and needs no
// split; the second is followed by one that is, so the literal breaks there.
message_table tnopreffile2 = {
    "Es werden die Standardwerte verwendet.",
    "Starting with default values.",
    ("D\xE9marrage avec les valeurs par d\xE9" "faut."),
    "Se usan los valores predeterminados.",
    "Avvio con i valori predefiniti.",
};

// The text holds no format directive, so any line number must be printed after it separately.
message_table terrorline = {
    "Fehler in Zeile",
    "Error in line",
    "Erreur \xE0 la ligne",
    "Error en la l\xEDnea",
    "Errore alla riga",
};

message_table tnocolumn = {
    "Kein Doppelpunkt gefunden",
    "No colon found",
    "Aucun deux-points trouv\xE9",
    "No se encontraron los dos puntos",
    "Due punti non trovati",
};

message_table twronglang = {
    "Sprache nicht erkannt",
    "Language not recognised",
    "Langue non reconnue",
    "Idioma no reconocido",
    "Lingua non riconosciuta",
};

// take_speed prints this text, a colon and a space, then the rejected value as typed, so the text
// carries no closing punctuation of its own.
message_table twrongspeed = {
    "Falsche Geschwindigkeit",
    "Wrong Speed",
    "Vitesse incorrecte",
    "Velocidad incorrecta",
    "Velocit\xE0 errata",
};

message_table tprefsaveerr = {
    "Einstellungen konnten nicht gespeichert werden",
    "Settings could not be saved",
    "Impossible d'enregistrer les param\xE8tres",
    "No se pudo guardar la configuraci\xF3n",
    "Impossibile salvare le impostazioni",
};

message_table twrongkeyword = {
    "Falsches Schl\xFCsselwort",
    "Wrong keyword",
    "Mot-cl\xE9 incorrect",
    "Palabra clave incorrecta",
    "Parola chiave errata",
};

// take_format prints this the same way as twrongspeed, before the value that matched no keyword.
message_table twrongformat = {
    "Unbekanntes Format",
    "Format unknown",
    "Format inconnu",
    "Formato desconocido",
    "Formato sconosciuto",
};

message_table tpcconfig = {
    "PC-Konfiguration",
    "PC Configuration",
    "Configuration du PC",
    "Configuraci\xF3n del PC",
    "Configurazione del PC",
};

message_table tpcconfiglang = {
    "Sprache",
    "Language",
    "Langue",
    "Idioma",
    "Lingua",
};

message_table tpcconfigdevice = {
    "Schnittstelle",
    "Interface",
    "Interface",
    "Interfaz",
    "Interfaccia",
};

message_table tpcconfigspeed = {
    "Geschwindigkeit",
    "Speed",
    "Vitesse",
    "Velocidad",
    "Velocit\xE0",
};

// Only the Spanish row differs from the plain OK.
message_table tOK = {
    "OK",
    "OK",
    "OK",
    "Aceptar",
    "OK",
};

message_table tCancel = {
    "Abbrechen",
    "Cancel",
    "Annuler",
    "Cancelar",
    "Annulla",
};

message_table tYes = {
    "Ja",
    "Yes",
    "Oui",
    "S\xED",
    "S\xEC",
};

message_table tNo = {
    "Nein",
    "No",
    "Non",
    "No",
    "No",
};

message_table tqxconfig = {
    "QX-Konfiguration",
    "QX Configuration",
    "Configuration du QX",
    "Configuraci\xF3n del QX",
    "Configurazione del QX",
};

message_table tqxconfigver = {
    "Firmware-Version",
    "Firmware version",
    "Version du firmware",
    "Versi\xF3n del firmware",
    "Versione del firmware",
};

message_table tqxconfigmem = {
    "Belegter Speicher",
    "Memory used",
    ("M\xE9moire utilis\xE9" "e"),
    "Memoria ocupada",
    "Memoria occupata",
};

// Even a one-word text is split when an escape is followed by a hex-digit letter.
message_table tqxconfigbatt = {
    "Batterie",
    "Battery",
    "Batterie",
    ("Bater\xED" "a"),
    "Batteria",
};

message_table tqxconfigmenulang = {
    "Men\xFCsprache",
    "Menu language",
    "Langue des menus",
    "Idioma de los men\xFAs",
    "Lingua dei menu",
};

message_table tqxconfigtextlang = {
    "Textsprache",
    "Text language",
    "Langue du texte",
    "Idioma del texto",
    "Lingua del testo",
};

message_table tqxconfigtargetlang = {
    "Zielsprache",
    "Target language",
    "Langue cible",
    "Idioma de destino",
    "Lingua di destinazione",
};

message_table tqxconfigmode = {
    "Modus",
    "Mode",
    "Mode",
    "Modo",
    "Modalit\xE0",
};

message_table tqxconfigmodescan = {
    "Text einlesen",
    "Read text",
    "Lecture de texte",
    "Lectura de texto",
    "Lettura del testo",
};

// The German row begins with an escape split from the letter after it, so the element is in
// parentheses.
message_table tqxconfigmodetrans = {
    ("\xDC" "bersetzen"),
    "Translate",
    "Traduction",
    "Traducci\xF3n",
    "Traduzione",
};

// Every row keeps four spaces on either side; they are part of the text, so a new translation
// needs them too.
message_table tqxtransexpl = {
    ("    Daten werden \xFC" "bertragen...    "),
    "    Transfer in progress...    ",
    "    Transfert en cours...    ",
    "    Los datos est\xE1n siendo transmitidos...    ",
    "    Trasferimento in corso...    ",
};

message_table tBytes = {
    "Zeichen",
    "Characters",
    "Caract\xE8res",
    "Caracteres",
    "Caratteri",
};

message_table tScans = {
    "Scans",
    "Scans",
    "Num\xE9risations",
    "Escaneos",
    "Scansioni",
};

// show_response_and_wait uses this table and the next two for result code -3. In batch mode each
// goes to its own line on standard error; otherwise all three go to show_error_and_wait.
message_table tce_connect1 = {
    "Verbindung zum QUILLEX fehlgeschlagen.",
    "Connection to QUILLEX failed.",
    ("Connection au QUILLEX a \xE9" "chou\xE9."),
    "La conexi\xF3n con el QUILLEX ha fallado.",
    "Connessione con QUILLEX fallita.",
};

// Lines two and three form one sentence, and most rows here end with a space before the break.
message_table tce_connect2 = {
    ("Bitte \xFC" "berpr\xFC" "fen Sie die Verkabelung und stellen Sie sicher, "),
    "Please check the cabling and make sure ",
    "V\xE9rifier le raccordement et assurer vous ",
    "Por favor, revise la conexi\xF3n del cable y asegurese ",
    "Per favore controlli il cablaggio e si assicursi",
};

message_table tce_connect3 = {
    "dass der QUILLEX eingeschaltet ist.",
    "that the QUILLEX is activated.",
    "que le QUILLEX est en position marche.",
    "de que el QUILLEX est\xE1 conectado.",
    "de il QUILLEX sia accesso.",
};

// Result code -2; tce_serial2 and tce_serial3 are its second and third lines.
message_table tce_serial1 = {
    "Zugriff auf serielle Schnittstelle fehlgeschlagen.",
    "Access to the serial interface failed.",
    ("Acc\xE8s \xE0 l'interface de s\xE9rie a \xE9" "chou\xE9."),
    "El acceso al puerto de comunicaciones ha fallado.",
    "Accesso all'interfaccia seriale fallito.",
};

// The German row's escape is followed by a space, not a hex digit, so it needs no split.
message_table tce_serial2 = {
    "Bitte stellen Sie sicher, da\xDF Sie Schreib- und ",
    "Please make sure you have write and ",
    ("Assurer vous d'avoir l'autorisation d'\xE9" "crire "),
    "Por favor, asegurese de que tiene permiso de ",
    "Per favore si assicursi di avere l'autorizzazione ",
};

message_table tce_serial3 = {
    "Leserechte besitzen.",
    "read access rights.",
    "et de lire.",
    "escritura y de lectura.",
    "a scrivere e a leggere",
};

// Result code -1; tce_transfer2 and tce_transfer3 are its second and third lines.
message_table tce_transfer1 = {
    ("\xDC" "bertragungsfehler!"),
    "Transmission error!",
    "Erreur de transmission !",
    "Error en la transmisi\xF3n!",
    "Errore di tresmissione!",
};

message_table tce_transfer2 = {
    ("Versuchen Sie, die \xDC" "bertragung bei einer geringeren "),
    "Retry the transfer again ",
    "Essayer de nouveau le transfert avec ",
    "Intente de nueva transmisi\xF3n con una ",
    "Provare di nuovo il trasferimento con",
};

message_table tce_transfer3 = {
    "Geschwindigkeit zu wiederholen.",
    "at a lower speed. ",
    "une vitesse inf\xE9rieure.",
    "velocidad inferior.",
    "una velocita minora",
};

// Result code -4 has only this line. Its other two are null, so print_response writes it alone and
// show_error_and_wait gets null for lines two and three.
message_table tnomemory = {
    "Nicht gen\xFCgend Speicher!",
    "Not enough memory!",
    "M\xE9moire insuffisante !",
    "\xA1Memoria insuficiente!",
    "Memoria insufficiente!",
};

// Result code 2 is also a single line, with null second and third lines.
message_table tbreak = {
    ("\xDC" "bertragung auf Wunsch des Benutzers abgebrochen!"),
    "Transfer interrupted by user request!",
    "Transfert interrompu \xE0 la demande de l'utilisateur !",
    "\xA1Transferencia interrumpida a petici\xF3n del usuario!",
    "Trasferimento interrotto su richiesta dell'utente!",
};

message_table tDeleteTextPC_title = {
    "PC-Speicher l\xF6schen",
    "Clear PC-memory",
    "Effacer la m\xE9moire du PC",
    "Borrar la memoria del PC",
    "Cancella la memoria del PC",
};

message_table tDeleteTextPC_text = {
    "Wollen Sie den PC-Speicher wirklich l\xF6schen?",
    "Do you really want to clear the PC-memory?",
    "Voulez-vous vraiment effacer la m\xE9moire du PC ?",
    "\xBFRealmente desea borrar la memoria del PC?",
    "Vuole davvero cancellare la memoria del PC?",
};

// The first half of a question that tappend2 finishes; every row ends with a space before the
// break.
message_table tappend1 = {
    "Soll der einzulesende Text angeh\xE4ngt oder der ",
    "Should the additional text be attached or ",
    ("Le texte suppl\xE9mentaire doit-il \xEAtre en pi\xE8" "ce jointe "),
    ("\xBF" "El texto a leer ha de reemplazar al texto existente "),
    "Il testo addizionalo dovrebbe esser in appendice o ",
};

message_table tappend2 = {
    ("bestehende Text \xFC" "berschrieben werden?"),
    "should the old text be overwritten?",
    "ou l'ancien texte doit-il remplac\xE9 ?",
    ("o ha de a\xF1" "adirse al mismo?"),
    "il testo vecchio dovrebbe essere sostituitto?",
};

// One of two answer labels to the tappend question; tappend_no holds the other.
message_table tappend_yes = {
    "Anh\xE4ngen",
    "Attach",
    "Ajouter",
    ("A\xF1" "adir"),
    "Aggiungi",
};

message_table tappend_no = {
    ("\xDC" "berschreiben"),
    "Overwrite",
    "Remplacer",
    "Reemplazar",
    "Sostituisci",
};

message_table tfs_title = {
    "Text speichern",
    "Save text",
    "Sauvegarder le texte",
    "Grabar el texto",
    "Salva il testo",
};

message_table tfs_create_dir = {
    "Neuer Ordner",
    "New folder",
    "Nouveau dossier",
    "Nueva carpeta",
    "Nuova cartella",
};

message_table tfs_del_file = {
    "Datei l\xF6schen",
    "Delete file",
    "Supprimer le fichier",
    "Eliminar el archivo",
    "Elimina il file",
};

message_table tfs_ren_file = {
    "Datei umbenennen",
    "Rename file",
    "Renommer le fichier",
    "Cambiar el nombre del archivo",
    "Rinomina il file",
};

message_table tfs_dirs = {
    "Ordner",
    "Directories",
    "Dossiers",
    "Carpetas",
    "Cartelle",
};

message_table tfs_files = {
    "Dateien",
    "Files",
    "Fichiers",
    "Archivos",
    "File",
};

message_table tfs_format = {
    "Format:",
    "Format:",
    "Format :",
    "Formato:",
    "Formato:",
};

// get_format_string_lang returns this for index 0, and tfs_RTF and tfs_LaTeX for 1 and 2; the
// label is the same in each row.
message_table tfs_ASCII = {
    "ASCII (ISO-8859-1)",
    "ASCII (ISO-8859-1)",
    "ASCII (ISO-8859-1)",
    "ASCII (ISO-8859-1)",
    "ASCII (ISO-8859-1)",
};

message_table tfs_RTF = {
    "RTF",
    "RTF",
    "RTF",
    "RTF",
    "RTF",
};

message_table tfs_LaTeX = {
    "LaTeX",
    "LaTeX",
    "LaTeX",
    "LaTeX",
    "LaTeX",
};

// The first line of a two-line message; tfs_error2 holds the second.
message_table tfs_error1 = {
    "File konnte unter dem angegebenen Filenamen",
    "File could not be saved under the ",
    "Le fichier n'a pas pu \xEAtre sauvegard\xE9 sous le ",
    "El archivo no ha podido ser grabado bajo ",
    "Il file non \xE8 salvato con il nome del",
};

message_table tfs_error2 = {
    "nicht gespeichert werden.",
    "given filename.",
    "nom du fichier donn\xE9.",
    "el nombre propuesto.",
    "file datto.",
};

// tfs_exists_title, texit_title, tclear_title and tover_title hold the same texts but are separate
// tables, so each can change alone.
message_table tfs_exists_title = {
    "Achtung!",
    "Caution!",
    "Attention !",
    ("\xA1" "Atenci\xF3n!"),
    "Attenzione!",
};

message_table tfs_exists_s1 = {
    ("Die Datei existiert bereits. \xDC" "berschreiben?"),
    "File already exists. Overwrite?",
    "Le fichier existe d\xE9j\xE0. Le remplacer ?",
    "El archivo ya existe. \xBFSobrescribirlo?",
    "Il file esiste gi\xE0. Sovrascriverlo?",
};

message_table texit_title = {
    "Achtung!",
    "Caution!",
    "Attention !",
    ("\xA1" "Atenci\xF3n!"),
    "Attenzione!",
};

message_table texit_s1 = {
    "Daten noch nicht gespeichert!",
    "Data not yet saved!",
    ("Les donn\xE9" "es n'ont pas encore \xE9t\xE9 enregistr\xE9" "es !"),
    "\xA1Los datos a\xFAn no se han guardado!",
    "Dati non ancora salvati!",
};

message_table texit_s2 = {
    "Trotzdem beenden?",
    "Quit anyway?",
    "Quitter quand m\xEAme ?",
    "\xBFSalir de todos modos?",
    "Uscire comunque?",
};

message_table tclear_title = {
    "Achtung!",
    "Caution!",
    "Attention !",
    ("\xA1" "Atenci\xF3n!"),
    "Attenzione!",
};

// Each element here is two adjacent literals that the compiler joins, with a line feed ending the
// first. Only the comma after the second ends the element, and a lost comma would merge two
// languages and leave the last one null.
message_table tclear_s1 = {
    "Sind Sie sicher, da\xDF der Speicher des\n"
    "QUILLEXs gel\xF6scht werden soll?",
    "Are you sure you want to erase\n"
    "all data stored in the QUILLEX?",
    "Etes-vous s\xFBr de vouloir supprimer toutes les donn\xE9" "es\n"
    "sauvegard\xE9" "es dans le QUILLEX ?",
    "\xBF" "Est\xE1 seguro de que los datos grabados\n"
    "en el QUILLEX ha de ser borrados?",
    "Siete certi? Volete eliminare\n"
    "tutti dati salvati in QUILLEX?",
};

message_table tclear_info = {
    "Daten werden gel\xF6scht...",
    "Data are being deleted...",
    ("Suppression des donn\xE9" "es..."),
    "Borrando los datos...",
    "Cancellazione dei dati in corso...",
};

message_table tcr_title = {
    "Produktinformation",
    "Product Information",
    "Informations sur le produit",
    "Informaci\xF3n del producto",
    "Informazioni sul prodotto",
};

// Another format with one %s, like t_main_title.
message_table tcr_s1 = {
    "QUILLEX f\xFCr Linux Version %s",
    "QUILLEX for Linux version %s",
    "QUILLEX pour Linux version %s",
    "QUILLEX para Linux Version %s",
    "QUILLEX per Linux Version %s",
};

message_table tcr_s2 = {
    "(C) 2026 die qxlink-Entwickler\n"
    "https://qxlink.example.org",
    "(C) 2026 the qxlink developers\n"
    "https://qxlink.example.org",
    "(C) 2026 les d\xE9veloppeurs de qxlink\n"
    "https://qxlink.example.org",
    "(C) 2026 los desarrolladores de qxlink\n"
    "https://qxlink.example.org",
    "(C) 2026 gli sviluppatori di qxlink\n"
    "https://qxlink.example.org",
};

// The German row splits inside its second line without parentheses, since the element already
// spans several literals.
message_table tcr_s3 = {
    "Diese Software verwendet das Gimp Toolkit gtk+ (https://www.gtk.org).\n"
    " Sie verwendet au\xDF" "erdem die GNU C-Bibliothek (https://www.gnu.org/software/libc/).",
    "This software uses the Gimp Toolkit gtk+ (https://www.gtk.org).\n"
    "It also uses the GNU C library (https://www.gnu.org/software/libc/).",
    "Ce logiciel utilise le Gimp Toolkit gtk+ (https://www.gtk.org).\n"
    "Il utilise aussi la biblioth\xE8que C GNU (https://www.gnu.org/software/libc/).",
    "Este software utiliza el Gimp Toolkit gtk+ (https://www.gtk.org).\n"
    "Tambi\xE9n utiliza la biblioteca C de GNU (https://www.gnu.org/software/libc/).",
    "Questo software utilizza il Gimp Toolkit gtk+ (https://www.gtk.org).\n"
    "Utilizza inoltre la libreria C GNU (https://www.gnu.org/software/libc/).",
};

// reject prints this text, a colon and a space, the rejected argument and a line feed, then the
// usage text.
message_table toption = {
    "Unbekannte Option",
    "Option unknown",
    "Option inconnue",
    "Opci\xF3n desconocida",
    "Opzione sconosciuta",
};

// print_usage writes this line alone, then tusage2 to tusage6 each after a fixed option column, so
// each of those should stay one line.
message_table tusage1 = {
    "Kommandozeilenoptionen:",
    "Commandline options:",
    "Options ligne de commande:",
    "Opciones de linea de comando:",
    "Opzioni dei comandi:",
};

message_table tusage2 = {
    "Dieser Text.",
    "This text.",
    "Ce texte.",
    "Este texto",
    "Questo testo",
};

message_table tusage3 = {
    ("Batch-Mode: kein Fenster \xF6" "ffnen."),
    "Batch mode: do not open window",
    "Mode Batch: ne pas ouvrir window.",
    "Modo Batch: no abrir la ventana.",
    "Modo Batch: non \xE8 possibile aprire la fenestra.",
};

message_table tusage4 = {
    "Name der Schnittstelle.",
    "Interface name.",
    "Nom de l'interface.",
    "Nombre del interface",
    "Nome dell'interfaccia",
};

// The speed here is text only; take_speed accepts just the values that get_speed returns.
message_table tusage5 = {
    "Geschwindigkeit (z.B. 38400)",
    "Speed (e.g. 38400)",
    "Vitesse ( par example 38400 )",
    "Velocidad (por ejemplo 38400)",
    "Velocit\xE0 (per esempio 38400)",
};

// The keyword list shown in most rows is text only; what take_format accepts comes from
// get_format_string_opt.
message_table tusage6 = {
    "Ausgabeformat (ascii, rtf, latex)",
    "Output format",
    "Format d'\xE9mission (ascii, rtf, latex)",
    "Formato de emisi\xF3n (ascii, rtf, latex)",
    "Formato di emissione (ascii, rtf, latex)",
};

message_table tover_title = {
    "Achtung!",
    "Caution!",
    "Attention !",
    ("\xA1" "Atenci\xF3n!"),
    "Attenzione!",
};

message_table tover_s1 = {
    "Daten noch nicht gespeichert!",
    "Data not yet saved!",
    ("Les donn\xE9" "es n'ont pas encore \xE9t\xE9 enregistr\xE9" "es !"),
    "\xA1Los datos a\xFAn no se han guardado!",
    "Dati non ancora salvati!",
};

message_table tover_s2 = {
    ("Trotzdem \xFC" "berschreiben?"),
    "Overwrite anyway?",
    "Remplacer quand m\xEAme ?",
    "\xBFReemplazarlos de todos modos?",
    "Sostituire comunque?",
};
// clang-format on

const char* get_format_string(int index)
{
    // This is the label in the current language; get_format_string_lang ignores the language
    // passed on.
    return get_format_string_lang(index, root.language);
}

// The labels are the same in every language; the current one is taken all the same, as
// for every other text, and the language argument is not consulted.
const char* get_format_string_lang(int index, int)
{
    // Index 0 to 2 picks the label; any other index, negative included, gives null.
    switch (index) {
    case 0:
        return msg(tfs_ASCII);
    case 1:
        return msg(tfs_RTF);
    case 2:
        return msg(tfs_LaTeX);
    default:
        return nullptr;
    }
}

const char* get_format_string_opt(int index)
{
    // take_format compares the value without regard to case over the keyword's length only, so
    // "RTF" and "latex2e" match while "rt" does not. No keyword starts another, so the order of
    // the search never changes the result.
    static const char* const keywords[] = { "ascii", "rtf", "latex" };
    // take_format stores this index in root.format, so 0, 1 and 2 must mean the same format here
    // as in get_format_string_lang.
    return index >= 0 && index < 3 ? keywords[index] : nullptr;
}
