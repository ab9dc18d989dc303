#include "mostrel/sound.h"

#include "mostrel/heap.h"
#include "mostrel/pc_machine.h"

namespace mostrel {
namespace {
int gLevel = 2;
} // namespace

int SoundLevel() {
    return gLevel;
}
void SoundOff() {
    gLevel = 0;
}
void SoundBeeps() {
    gLevel = 1;
}
void SoundAll() {
    gLevel = 2;
}

void Tone(unsigned frequency) {
    if (PcBound()) {
        HeapMachineScope machine;
        Pc().speaker().tone(frequency, 50);
    }
}

void ErrorBeep() {
    if (gLevel != 0)
        Tone(330);
}

void SuccessJingle() {
    if (gLevel != 2)
        return;
    for (unsigned f = 100; f <= 900; f += 100)
        Tone(f);
}

void FailureJingle() {
    if (gLevel != 2) {
        ErrorBeep();
        return;
    }
    for (unsigned f = 800; f >= 100; f -= 100)
        Tone(f);
}

} // namespace mostrel
