#pragma once

// The template tree: the branches as nodes keyed by Path (without regard to
// case), each under its parent with its children in the order they were
// loaded. A node shares its branch, so that the node's value is the branch's
// Valor whichever of the two is changed. Nodes count from 1 in load order;
// 0 stands for "none".

#include "accounting/templates/c_ramo.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace wd::accounting {

class ArvoreRamos {
public:
    void clear();
    int count() const { return int(m_nos.size()); }

    // The first node, with no parent. Returns its number.
    int adicionaRaiz(const QString &chave, std::shared_ptr<CRamo> ramo);
    // The last child of `pai`; 0 (nothing added) when the key is there
    // already or `pai` is not a node.
    int adicionaFilho(int pai, const QString &chave, std::shared_ptr<CRamo> ramo);

    // The node of a key, 0 when none.
    int no(const QString &chave) const;
    CRamo &ramo(int no) const;
    Currency valor(int no) const { return ramo(no).Valor(); }

    // The walks of the passes.
    int primeiroFilho(int no) const;
    int proximoIrmao(int no) const;
    int numeroFilhos(int no) const;

private:
    struct No {
        QString chave;
        std::shared_ptr<CRamo> ramo;
        int pai = 0;
        std::vector<int> filhos;
        int posicaoNoPai = 0; // 0-based among the parent's children
    };
    const No &de(int no) const; // RtError 35600 for a number that is not a node
    static QString normaliza(const QString &chave) { return chave.trimmed().toCaseFolded(); }

    std::vector<No> m_nos;
    QHash<QString, int> m_porChave;
};

} // namespace wd::accounting
