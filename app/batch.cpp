// Placeholder until the batch run is built.
#include "app/batch.h"
void show_response_and_wait(int) {}
int transfer_batch() { return 0; }
