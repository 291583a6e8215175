// The five-language message tables and the export format names.
//
// Each table holds one text per user-interface language, indexed by `root.language`
// (0 German, 1 English, 2 French, 3 Spanish, 4 Italian). The texts are ISO-8859-1
// bytes; they are converted only where they leave the program (toolkit, terminal).
#pragma once

#include "app/state.h"

constexpr int language_count = 5;
using message_table = const char* const[language_count];

// The text of a table in the current language.
inline const char* msg(message_table& table)
{
    return table[root.language];
}

extern const char* const qx_version;

extern message_table tlanguages;
extern message_table t_main_title;
extern message_table tdatmen;
extern message_table tdatmen1;
extern message_table tdatmen2;
extern message_table tqxmen;
extern message_table tqxmen1;
extern message_table tqxmen2;
extern message_table tqxmen3;
extern message_table tqxmen4;
extern message_table thelpmen;
extern message_table thelpmen1;
extern message_table t_nodata;
extern message_table tnopreffile1;
extern message_table tnopreffile2;
extern message_table terrorline;
extern message_table tnocolumn;
extern message_table twronglang;
extern message_table twrongspeed;
extern message_table tprefsaveerr;
extern message_table twrongkeyword;
extern message_table twrongformat;
extern message_table tpcconfig;
extern message_table tpcconfiglang;
extern message_table tpcconfigdevice;
extern message_table tpcconfigspeed;
extern message_table tOK;
extern message_table tCancel;
extern message_table tYes;
extern message_table tNo;
extern message_table tqxconfig;
extern message_table tqxconfigver;
extern message_table tqxconfigmem;
extern message_table tqxconfigbatt;
extern message_table tqxconfigmenulang;
extern message_table tqxconfigtextlang;
extern message_table tqxconfigtargetlang;
extern message_table tqxconfigmode;
extern message_table tqxconfigmodescan;
extern message_table tqxconfigmodetrans;
extern message_table tqxtransexpl;
extern message_table tBytes;
extern message_table tScans;
extern message_table tce_connect1;
extern message_table tce_connect2;
extern message_table tce_connect3;
extern message_table tce_serial1;
extern message_table tce_serial2;
extern message_table tce_serial3;
extern message_table tce_transfer1;
extern message_table tce_transfer2;
extern message_table tce_transfer3;
extern message_table tnomemory;
extern message_table tbreak;
extern message_table tDeleteTextPC_title;
extern message_table tDeleteTextPC_text;
extern message_table tappend1;
extern message_table tappend2;
extern message_table tappend_yes;
extern message_table tappend_no;
extern message_table tfs_title;
extern message_table tfs_create_dir;
extern message_table tfs_del_file;
extern message_table tfs_ren_file;
extern message_table tfs_dirs;
extern message_table tfs_files;
extern message_table tfs_format;
extern message_table tfs_ASCII;
extern message_table tfs_RTF;
extern message_table tfs_LaTeX;
extern message_table tfs_error1;
extern message_table tfs_error2;
extern message_table tfs_exists_title;
extern message_table tfs_exists_s1;
extern message_table texit_title;
extern message_table texit_s1;
extern message_table texit_s2;
extern message_table tclear_title;
extern message_table tclear_s1;
extern message_table tclear_info;
extern message_table tcr_title;
extern message_table tcr_s1;
extern message_table tcr_s2;
extern message_table tcr_s3;
extern message_table toption;
extern message_table tusage1;
extern message_table tusage2;
extern message_table tusage3;
extern message_table tusage4;
extern message_table tusage5;
extern message_table tusage6;
extern message_table tover_title;
extern message_table tover_s1;
extern message_table tover_s2;

// Export format names: the label shown (current language) and the keyword of
// options and preferences ("ascii", "rtf", "latex"); null for any other index.
const char* get_format_string(int index);
const char* get_format_string_lang(int index, int language);
const char* get_format_string_opt(int index);
