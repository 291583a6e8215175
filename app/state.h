// The one application-state record and the speed table.
//
// Every part of the program reads and writes the fields of `root` directly; there are
// no accessors. The record is zeroed once at start (`reset_root`), then `setup_data`
// creates the empty text buffer and `SetDefaultPreferences` the built-in defaults.
//
// While a Read Text job runs, its worker thread is the only writer of the text buffer
// (`text`, `attributes`, `capacity`, `length`, `scans`, `unsaved`); the main thread then
// reads only `length`, `scans` and `unsaved`, which are therefore atomic words.
#pragma once

#include <atomic>
#include <cstddef>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

constexpr int device_limit = 80;     // characters kept of a device path
constexpr int savename_limit = 4095; // characters kept of a file name
constexpr int buffer_step = 4096;    // the text buffer starts at and grows by this

struct qx_state {
    // The pen's settings as last read from it (one reply byte each, unchanged).
    int mode;
    int menu_language;
    int text_language;
    int target_language;
    int firmware_major;
    int firmware_minor; // bits 0-6 minor number, bit 7 set when the pen can translate
    int memory_free;    // percent
    int battery;        // 0..3

    // PC-side preferences.
    int language; // user-interface language index 0..4
    int speed;    // baud, one of the speed table
    char device[device_limit + 1];
    int format; // export format index: 0 ASCII, 1 RTF, 2 LaTeX
    char savename[savename_limit + 1];

    // The main window's widgets (null in batch mode).
    GtkWidget* main_window;
    GtkWidget* main_vbox;
    GtkWidget* menubar;
    GtkAccelGroup* accel_group;
    GtkWidget* text_widget;

    // The text buffer: two parallel arrays of `capacity` bytes each.
    int capacity;
    std::atomic<int> length; // characters in `text`, the terminating zero not counted
    std::atomic<int> scans;  // packets stored since the last reset
    std::atomic<int> unsaved;
    unsigned char* text;       // ISO-8859-1, zero at index `length`
    unsigned char* attributes; // bits 0-1: font-size class

    int batch;
};

extern qx_state root;

// Sets every field of `root` to zero (null pointers, empty texts), releasing the text
// buffer it held.
void reset_root();

// Creates the empty text buffer, discarding any text held.
void setup_data();

// The built-in defaults: English, 38400 baud, /dev/ttyS1, pen settings zero.
void SetDefaultPreferences();

// The speed table: baud rate, terminal speed flag and pen speed code of nine speeds.
constexpr int speed_count = 9;
int get_speed(int index);      // baud rate of row index (0..8)
int get_baudflag(int baud);    // terminal flag of that rate, or 0
int get_speed_code(int baud);  // pen code of that rate, or 0 (the code of 300)

// Bounded copies into the fixed text fields: at most `device_limit` or
// `savename_limit` characters, the rest of the field zeroed, the last byte never written.
void set_device(const char* value);
void set_savename(const char* value);
