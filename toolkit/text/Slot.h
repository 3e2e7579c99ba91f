#pragma once

// The holder behind every seam of the program: the replacement while one is installed, else a
// default made on first use. A replacement (a test double, or a tool's own way of showing
// things) installs itself when it is made and puts back what it replaced before it dies:
//
//     RecordedErrors::RecordedErrors() : m_previous(setErrorDisplay(this)) {}
//     RecordedErrors::~RecordedErrors() { setErrorDisplay(m_previous); }
//
// Widget-free, so that the model layers keep their seams the same way.

#include <utility>

namespace seams {

template <class Interface, class Default> class Slot {
public:
    Interface &get()
    {
        static Default fallback;
        return m_current ? *m_current : fallback;
    }
    // Installs replacement (null puts the default back) and returns the one it replaces, null
    // for the default.
    Interface *set(Interface *replacement) { return std::exchange(m_current, replacement); }

private:
    Interface *m_current = nullptr;
};

} // namespace seams
