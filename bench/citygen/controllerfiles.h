#ifndef CONTROLLERFILES_H
#define CONTROLLERFILES_H

#include <QString>

class CityLayout;

namespace Tesmo {
class Network;
}

// Writes one controller file per signalised junction of a generated city
// into a directory, as "dat%05d.cnf" or ".json" (docs/controller-format.md).
//
// Every controller has four phases (the row's straight movements with the
// trams and the crosswalks alongside, the row's left turns, and the same
// for the column), green only for the signal groups that its junction has.
// The program types rotate with the controller number: fixed time (3),
// coordinated with a green-wave offset (4, after a flashing night program
// at every fourth controller), and vehicle actuated (10) with a minimum
// green and a phase that is not served. The file kind alternates between
// .cnf and .json.
class ControllerFiles
{
public:
    // The controllers of the nodes [firstNode, endNode) of
    // CityLayout::nodes() that `network` holds, all when endNode is -1: a
    // network of a part of the city (CityBuilder::Part) has the signal
    // groups of its own nodes only.
    static bool write(const Tesmo::Network* network, const CityLayout& layout, const QString& directory,
                      QString* error, int firstNode = 0, int endNode = -1);
};

#endif // CONTROLLERFILES_H
