#pragma once

#include "accounting/templates/c_ramo.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace wd::accounting {

// The branches of one template in the order they were added, each with an
// optional key (compared without regard to case); positions count from 1.
class CCRamos {
public:
    using Ramos = std::vector<std::shared_ptr<CRamo>>;

    // A new branch with those fields (the others as a new CRamo holds them),
    // under sKey when it is not empty. A key already there raises RtError 457
    // and nothing is added.
    std::shared_ptr<CRamo> add(const QString &Path, Currency Valor, const QString &PathRelative, const QString &Conta,
                               Currency PercReflex, const QString &sKey = {});
    // By position (RtError 9 when there is none) or by key (RtError 5).
    CRamo &Item(long index) const;
    CRamo &Item(const QString &key) const;
    std::shared_ptr<CRamo> itemPartilhado(long index) const;
    long Count() const { return long(m_ramos.size()); }
    void Remove(long index);
    void Remove(const QString &key);
    // The branches in collection order.
    const Ramos &NewEnum() const { return m_ramos; }
    Ramos::const_iterator begin() const { return m_ramos.begin(); }
    Ramos::const_iterator end() const { return m_ramos.end(); }
    // The position of the first branch whose Path, trimmed and in lower case,
    // is the path trimmed and in lower case; -1 when none.
    qint16 Find(const QString &Path) const;

private:
    static QString chave(const QString &key) { return key.toCaseFolded(); }
    long posicao(const QString &key) const;

    Ramos m_ramos;
    std::vector<QString> m_chaves; // by position, folded; empty: no key
    QHash<QString, std::shared_ptr<CRamo>> m_porChave;
};

} // namespace wd::accounting
