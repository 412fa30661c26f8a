#ifndef CNFGROUPSET_P_H
#define CNFGROUPSET_P_H

#include <vector>

// The signal groups that one phase has listed so far, to find a group listed
// twice. A phase lists a few groups, which are compared one by one where
// they are kept in the set itself. A file may list tens of thousands of
// groups in one phase, so beyond a few they are kept in an open-addressed
// table of ints (at most 16 bytes a group, while the table grows) rather
// than in a hash with a node for each.
class CnfGroupSet
{
public:
    // Adds `group`; false when it was there already.
    bool insert(int group);

private:
    static constexpr int FewGroups = 8;

    bool insertInTable(int group);
    void grow();

    int m_few[FewGroups] = {};
    int m_fewCount = 0;
    std::vector<int> m_slots; // a power of two of them; free ones hold `free`
    int m_count = 0;
    bool m_hasFreeValue = false; // whether the group that marks free slots was added
};

#endif // CNFGROUPSET_P_H
