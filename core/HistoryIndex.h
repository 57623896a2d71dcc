#pragma once
// A history list (places, counterparts, the memos of one category) stays a plain list in
// descending code-unit order without repeats, the form the entry pages read. Finding where a
// new text goes by walking it costs a pass over every memo ever written; the index beside it
// finds the place by binary search.
#include <list>
#include <string>
#include <vector>

namespace kov {

using HistoryList = std::list<std::u16string>;

// The walk: before the first element smaller than text (code units), nothing when an equal one
// comes first, else at the end. 0 inserted, -1 already there.
int InsertIntoHistory(HistoryList& list, const std::u16string& text);

class HistoryIndex {
public:
    // What InsertIntoHistory does to list, found by binary search. The index follows the list
    // it last served; another list, or one changed behind its back (other ends or length), is
    // indexed afresh, and a list out of order gets the walk.
    int Add(HistoryList& list, const std::u16string& text);
    // Forgets the list; to be called before the list is emptied or rebuilt.
    void Reset();

private:
    bool Follows(const HistoryList& list) const;
    // False when the list is not in strictly descending order.
    bool Rebuild(HistoryList& list);

    std::vector<HistoryList::iterator> order_;  // the list's nodes, in its order
    const std::u16string* front_ = nullptr;
    const std::u16string* back_ = nullptr;
};

}  // namespace kov
