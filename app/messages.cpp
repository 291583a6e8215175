// Stub catalogue: English texts only, to be replaced by the full catalogue.

#include "app/messages.h"

const char* const qx_version = "1.0";

message_table tlanguages = {"English", "English", "English", "English", "English"};
message_table t_main_title = {"TODO", "TODO", "TODO", "TODO", "TODO"};
message_table tdatmen = {"/_File", "/_File", "/_File", "/_File", "/_File"};
message_table tdatmen1 = {"/File/_Save+Export", "/File/_Save+Export", "/File/_Save+Export", "/File/_Save+Export", "/File/_Save+Export"};
message_table tdatmen2 = {"/File/_Quit", "/File/_Quit", "/File/_Quit", "/File/_Quit", "/File/_Quit"};
message_table tqxmen = {"/_QUILLEX", "/_QUILLEX", "/_QUILLEX", "/_QUILLEX", "/_QUILLEX"};
message_table tqxmen1 = {"/QUILLEX/_Read Text", "/QUILLEX/_Read Text", "/QUILLEX/_Read Text", "/QUILLEX/_Read Text", "/QUILLEX/_Read Text"};
message_table tqxmen2 = {"/QUILLEX/_Erase QUILLEX memory", "/QUILLEX/_Erase QUILLEX memory", "/QUILLEX/_Erase QUILLEX memory", "/QUILLEX/_Erase QUILLEX memory", "/QUILLEX/_Erase QUILLEX memory"};
message_table tqxmen3 = {"/QUILLEX/_Configure QUILLEX", "/QUILLEX/_Configure QUILLEX", "/QUILLEX/_Configure QUILLEX", "/QUILLEX/_Configure QUILLEX", "/QUILLEX/_Configure QUILLEX"};
message_table tqxmen4 = {"/QUILLEX/Configure _PC", "/QUILLEX/Configure _PC", "/QUILLEX/Configure _PC", "/QUILLEX/Configure _PC", "/QUILLEX/Configure _PC"};
message_table thelpmen = {"/_Help", "/_Help", "/_Help", "/_Help", "/_Help"};
message_table thelpmen1 = {"/Help/_Info", "/Help/_Info", "/Help/_Info", "/Help/_Info", "/Help/_Info"};
message_table t_nodata = {"There are no data stored in the QUILLEX.", "There are no data stored in the QUILLEX.", "There are no data stored in the QUILLEX.", "There are no data stored in the QUILLEX.", "There are no data stored in the QUILLEX."};
message_table tnopreffile1 = {"Settings can not be loaded:", "Settings can not be loaded:", "Settings can not be loaded:", "Settings can not be loaded:", "Settings can not be loaded:"};
message_table tnopreffile2 = {"Starting with default values.", "Starting with default values.", "Starting with default values.", "Starting with default values.", "Starting with default values."};
message_table terrorline = {"Error in line", "Error in line", "Error in line", "Error in line", "Error in line"};
message_table tnocolumn = {"No colon found", "No colon found", "No colon found", "No colon found", "No colon found"};
message_table twronglang = {"Language not recognised", "Language not recognised", "Language not recognised", "Language not recognised", "Language not recognised"};
message_table twrongspeed = {"Wrong Speed", "Wrong Speed", "Wrong Speed", "Wrong Speed", "Wrong Speed"};
message_table tprefsaveerr = {"Settings could not be saved", "Settings could not be saved", "Settings could not be saved", "Settings could not be saved", "Settings could not be saved"};
message_table twrongkeyword = {"Wrong keyword", "Wrong keyword", "Wrong keyword", "Wrong keyword", "Wrong keyword"};
message_table twrongformat = {"Format unknown", "Format unknown", "Format unknown", "Format unknown", "Format unknown"};
message_table tpcconfig = {"PC Configuration", "PC Configuration", "PC Configuration", "PC Configuration", "PC Configuration"};
message_table tpcconfiglang = {"Language", "Language", "Language", "Language", "Language"};
message_table tpcconfigdevice = {"Interface", "Interface", "Interface", "Interface", "Interface"};
message_table tpcconfigspeed = {"Speed", "Speed", "Speed", "Speed", "Speed"};
message_table tOK = {"OK", "OK", "OK", "OK", "OK"};
message_table tCancel = {"Cancel", "Cancel", "Cancel", "Cancel", "Cancel"};
message_table tYes = {"Yes", "Yes", "Yes", "Yes", "Yes"};
message_table tNo = {"No", "No", "No", "No", "No"};
message_table tqxconfig = {"QX Configuration", "QX Configuration", "QX Configuration", "QX Configuration", "QX Configuration"};
message_table tqxconfigver = {"Firmware version", "Firmware version", "Firmware version", "Firmware version", "Firmware version"};
message_table tqxconfigmem = {"Memory used", "Memory used", "Memory used", "Memory used", "Memory used"};
message_table tqxconfigbatt = {"Battery", "Battery", "Battery", "Battery", "Battery"};
message_table tqxconfigmenulang = {"Menu language", "Menu language", "Menu language", "Menu language", "Menu language"};
message_table tqxconfigtextlang = {"Text language", "Text language", "Text language", "Text language", "Text language"};
message_table tqxconfigtargetlang = {"Target language", "Target language", "Target language", "Target language", "Target language"};
message_table tqxconfigmode = {"Mode", "Mode", "Mode", "Mode", "Mode"};
message_table tqxconfigmodescan = {"Read text", "Read text", "Read text", "Read text", "Read text"};
message_table tqxconfigmodetrans = {"Translate", "Translate", "Translate", "Translate", "Translate"};
message_table tqxtransexpl = {"    Transfer in progress...    ", "    Transfer in progress...    ", "    Transfer in progress...    ", "    Transfer in progress...    ", "    Transfer in progress...    "};
message_table tBytes = {"Characters", "Characters", "Characters", "Characters", "Characters"};
message_table tScans = {"Scans", "Scans", "Scans", "Scans", "Scans"};
message_table tce_connect1 = {"Connection to QUILLEX failed.", "Connection to QUILLEX failed.", "Connection to QUILLEX failed.", "Connection to QUILLEX failed.", "Connection to QUILLEX failed."};
message_table tce_connect2 = {"Please check the cabling and make sure ", "Please check the cabling and make sure ", "Please check the cabling and make sure ", "Please check the cabling and make sure ", "Please check the cabling and make sure "};
message_table tce_connect3 = {"that the QUILLEX is activated.", "that the QUILLEX is activated.", "that the QUILLEX is activated.", "that the QUILLEX is activated.", "that the QUILLEX is activated."};
message_table tce_serial1 = {"Access to the serial interface failed.", "Access to the serial interface failed.", "Access to the serial interface failed.", "Access to the serial interface failed.", "Access to the serial interface failed."};
message_table tce_serial2 = {"Please make sure you have write and ", "Please make sure you have write and ", "Please make sure you have write and ", "Please make sure you have write and ", "Please make sure you have write and "};
message_table tce_serial3 = {"read access rights.", "read access rights.", "read access rights.", "read access rights.", "read access rights."};
message_table tce_transfer1 = {"Transmission error!", "Transmission error!", "Transmission error!", "Transmission error!", "Transmission error!"};
message_table tce_transfer2 = {"Retry the transfer again ", "Retry the transfer again ", "Retry the transfer again ", "Retry the transfer again ", "Retry the transfer again "};
message_table tce_transfer3 = {"at a lower speed. ", "at a lower speed. ", "at a lower speed. ", "at a lower speed. ", "at a lower speed. "};
message_table tnomemory = {"Not enough memory!", "Not enough memory!", "Not enough memory!", "Not enough memory!", "Not enough memory!"};
message_table tbreak = {"Transfer interrupted by user request!", "Transfer interrupted by user request!", "Transfer interrupted by user request!", "Transfer interrupted by user request!", "Transfer interrupted by user request!"};
message_table tDeleteTextPC_title = {"Clear PC-memory", "Clear PC-memory", "Clear PC-memory", "Clear PC-memory", "Clear PC-memory"};
message_table tDeleteTextPC_text = {"Do you really want to clear the PC-memory?", "Do you really want to clear the PC-memory?", "Do you really want to clear the PC-memory?", "Do you really want to clear the PC-memory?", "Do you really want to clear the PC-memory?"};
message_table tappend1 = {"Should the additional text be attached or ", "Should the additional text be attached or ", "Should the additional text be attached or ", "Should the additional text be attached or ", "Should the additional text be attached or "};
message_table tappend2 = {"should the old text be overwritten?", "should the old text be overwritten?", "should the old text be overwritten?", "should the old text be overwritten?", "should the old text be overwritten?"};
message_table tappend_yes = {"Attach", "Attach", "Attach", "Attach", "Attach"};
message_table tappend_no = {"Overwrite", "Overwrite", "Overwrite", "Overwrite", "Overwrite"};
message_table tfs_title = {"Save text", "Save text", "Save text", "Save text", "Save text"};
message_table tfs_create_dir = {"New folder", "New folder", "New folder", "New folder", "New folder"};
message_table tfs_del_file = {"Delete file", "Delete file", "Delete file", "Delete file", "Delete file"};
message_table tfs_ren_file = {"Rename file", "Rename file", "Rename file", "Rename file", "Rename file"};
message_table tfs_dirs = {"Directories", "Directories", "Directories", "Directories", "Directories"};
message_table tfs_files = {"Files", "Files", "Files", "Files", "Files"};
message_table tfs_format = {"Format:", "Format:", "Format:", "Format:", "Format:"};
message_table tfs_ASCII = {"ASCII (ISO-8859-1)", "ASCII (ISO-8859-1)", "ASCII (ISO-8859-1)", "ASCII (ISO-8859-1)", "ASCII (ISO-8859-1)"};
message_table tfs_RTF = {"RTF", "RTF", "RTF", "RTF", "RTF"};
message_table tfs_LaTeX = {"LaTeX", "LaTeX", "LaTeX", "LaTeX", "LaTeX"};
message_table tfs_error1 = {"File could not be saved under the ", "File could not be saved under the ", "File could not be saved under the ", "File could not be saved under the ", "File could not be saved under the "};
message_table tfs_error2 = {"given filename.", "given filename.", "given filename.", "given filename.", "given filename."};
message_table tfs_exists_title = {"Caution!", "Caution!", "Caution!", "Caution!", "Caution!"};
message_table tfs_exists_s1 = {"File already exists. Overwrite?", "File already exists. Overwrite?", "File already exists. Overwrite?", "File already exists. Overwrite?", "File already exists. Overwrite?"};
message_table texit_title = {"Caution!", "Caution!", "Caution!", "Caution!", "Caution!"};
message_table texit_s1 = {"Data not yet saved!", "Data not yet saved!", "Data not yet saved!", "Data not yet saved!", "Data not yet saved!"};
message_table texit_s2 = {"Quit anyway?", "Quit anyway?", "Quit anyway?", "Quit anyway?", "Quit anyway?"};
message_table tclear_title = {"Caution!", "Caution!", "Caution!", "Caution!", "Caution!"};
message_table tclear_s1 = {"Are you sure you want to erase\nall data stored in the QUILLEX?", "Are you sure you want to erase\nall data stored in the QUILLEX?", "Are you sure you want to erase\nall data stored in the QUILLEX?", "Are you sure you want to erase\nall data stored in the QUILLEX?", "Are you sure you want to erase\nall data stored in the QUILLEX?"};
message_table tclear_info = {"Data are being deleted...", "Data are being deleted...", "Data are being deleted...", "Data are being deleted...", "Data are being deleted..."};
message_table tcr_title = {"Product Information", "Product Information", "Product Information", "Product Information", "Product Information"};
message_table tcr_s1 = {"QUILLEX for Linux version %s", "QUILLEX for Linux version %s", "QUILLEX for Linux version %s", "QUILLEX for Linux version %s", "QUILLEX for Linux version %s"};
message_table tcr_s2 = {"TODO", "TODO", "TODO", "TODO", "TODO"};
message_table tcr_s3 = {"TODO", "TODO", "TODO", "TODO", "TODO"};
message_table toption = {"Option unknown", "Option unknown", "Option unknown", "Option unknown", "Option unknown"};
message_table tusage1 = {"Commandline options:", "Commandline options:", "Commandline options:", "Commandline options:", "Commandline options:"};
message_table tusage2 = {"This text.", "This text.", "This text.", "This text.", "This text."};
message_table tusage3 = {"Batch mode: do not open window", "Batch mode: do not open window", "Batch mode: do not open window", "Batch mode: do not open window", "Batch mode: do not open window"};
message_table tusage4 = {"Interface name.", "Interface name.", "Interface name.", "Interface name.", "Interface name."};
message_table tusage5 = {"Speed (e.g. 38400)", "Speed (e.g. 38400)", "Speed (e.g. 38400)", "Speed (e.g. 38400)", "Speed (e.g. 38400)"};
message_table tusage6 = {"Output format", "Output format", "Output format", "Output format", "Output format"};
message_table tover_title = {"Caution!", "Caution!", "Caution!", "Caution!", "Caution!"};
message_table tover_s1 = {"Data not yet saved!", "Data not yet saved!", "Data not yet saved!", "Data not yet saved!", "Data not yet saved!"};
message_table tover_s2 = {"Overwrite anyway?", "Overwrite anyway?", "Overwrite anyway?", "Overwrite anyway?", "Overwrite anyway?"};

const char* get_format_string(int index)
{
    return get_format_string_lang(index, root.language);
}

const char* get_format_string_lang(int index, int)
{
    switch (index) {
    case 0: return msg(tfs_ASCII);
    case 1: return msg(tfs_RTF);
    case 2: return msg(tfs_LaTeX);
    default: return nullptr;
    }
}

const char* get_format_string_opt(int index)
{
    static const char* const keywords[] = {"ascii", "rtf", "latex"};
    return index >= 0 && index < 3 ? keywords[index] : nullptr;
}
