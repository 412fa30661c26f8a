#ifndef CNFTEXTDOCUMENT_P_H
#define CNFTEXTDOCUMENT_P_H

#include "cnftexttoken_p.h"

#include <QByteArray>
#include <QString>

// A ".cnf" file whose shape has been checked: its text, and where its
// "controller" statements stand. The statements are read again from the text
// when a controller is filled, so that a loaded file costs little more than
// its bytes, however many tokens it holds.
struct CnfTextDocument
{
    QByteArray data;
    int controllers = 0;          // how many "controller" statements there are
    int controllerOffset = 0;     // where the line of the first one starts
    int controllerLine = 0;       // its line number
    int secondControllerLine = 0; // the line of the second one, when there is one
    int phases = 0;               // how many phase blocks there are
    int greenGroups = 0;          // how many groups their "green" statements list
};

#endif // CNFTEXTDOCUMENT_P_H
