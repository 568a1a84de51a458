// The vedavad executable: wires the in-process run to the process.
#include "vedavad/run.h"

int main(int argc, char** argv) {
    return RunVedavad(argc, argv);
}
