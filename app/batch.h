// Result messages of the pen operations, and the batch run.
#pragma once

// Shows the message of a result code: a message box, or lines on standard error in batch
// mode. Codes without a message (1, 0 and anything outside -4..2) show nothing.
void show_response_and_wait(int code);

// Reads the pen once and writes the text to standard output in `root.format`.
// 1 done, 0 failed (the pen's failure has been printed on standard error).
int transfer_batch();
