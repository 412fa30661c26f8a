#ifndef KOVRAPHASE_H
#define KOVRAPHASE_H

#include <QString>

// One phase of a crossroad's signal program.
struct KovraPhase
{
    int number = 0;     // 1-based position in the program
    int intertact = 0;  // interstage time
    int minLength = 0;  // never below intertact + 2
    int length = 0;
    QString tag;        // "ph%1" when the configuration names none
};

#endif // KOVRAPHASE_H
