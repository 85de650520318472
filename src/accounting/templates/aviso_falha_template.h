#pragma once

#include <exception>

namespace wd::accounting {

// The report of a template query that cannot run (a connection that is not
// open, a table that is missing): shown once through the error reporter, as
// the loading and the building of one entry meet the same failure.
class AvisoFalhaTemplate {
public:
    void falhou(const std::exception &e);
    bool avisado() const { return m_avisado; }

private:
    bool m_avisado = false;
};

} // namespace wd::accounting
