// Result messages of the pen operations, and the batch run.

#include "app/batch.h"

#include <csignal>
#include <cstdio>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"
#include "export/export.h"
#include "link/pen.h"
#include "ui/boxes.h"

namespace {

// The message lines of one result code; a null table is an absent line.
struct response {
    int code;
    const message_table* lines[3];
};

const response responses[] = {
    { -4, { &tnomemory, nullptr, nullptr } },
    { -3, { &tce_connect1, &tce_connect2, &tce_connect3 } },
    { -2, { &tce_serial1, &tce_serial2, &tce_serial3 } },
    { -1, { &tce_transfer1, &tce_transfer2, &tce_transfer3 } },
    { 2, { &tbreak, nullptr, nullptr } },
};

const response* find_response(int code)
{
    for (const response& row : responses)
        if (row.code == code)
            return &row;
    return nullptr;
}

const char* line_text(const message_table* table)
{
    return table ? msg(*table) : nullptr;
}

// Batch mode has no toolkit: the lines go to standard error, each ended by a line feed.
void print_response(const char* line1, const char* line2, const char* line3)
{
    if (line2)
        console_printf(stderr, "%s\n%s\n%s\n", line1, line2, line3);
    else
        console_printf(stderr, "%s\n", line1);
}

} // namespace

void show_response_and_wait(int code)
{
    const response* row = find_response(code);
    if (!row)
        return;
    const char* line1 = line_text(row->lines[0]);
    const char* line2 = line_text(row->lines[1]);
    const char* line3 = line_text(row->lines[2]);
    if (root.batch)
        print_response(line1, line2, line3);
    else
        show_error_and_wait(line1, line2, line3);
}

int transfer_batch()
{
    // A reader that has gone away (`qxlink -batch | head -c 10`) is a failed write,
    // which ends the run with status 1 as any other; not a signal that ends it at once.
    std::signal(SIGPIPE, SIG_IGN);
    int result = read_text();
    if (result == 1)
        return ExportText(nullptr, stdout);
    show_response_and_wait(result);
    return 0;
}
