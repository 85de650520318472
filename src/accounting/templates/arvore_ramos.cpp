#include "accounting/templates/arvore_ramos.h"

#include "platform/runtime/rt_error.h"

namespace wd::accounting {

namespace arvore_ramos_cpp {

constexpr long IndiceInvalido = 35600;

} // namespace arvore_ramos_cpp

void ArvoreRamos::clear()
{
    m_nos.clear();
    m_porChave.clear();
}

const ArvoreRamos::No &ArvoreRamos::de(int no) const
{
    if (no < 1 || no > count())
        throw RtError(arvore_ramos_cpp::IndiceInvalido, QStringLiteral("Índice fora dos limites"));
    return m_nos[size_t(no - 1)];
}

int ArvoreRamos::adicionaRaiz(const QString &chave, std::shared_ptr<CRamo> ramo)
{
    clear();
    m_nos.push_back(No{chave, std::move(ramo), 0, {}, 0});
    m_porChave.insert(normaliza(chave), 1);
    return 1;
}

int ArvoreRamos::adicionaFilho(int pai, const QString &chave, std::shared_ptr<CRamo> ramo)
{
    if (pai < 1 || pai > count() || m_porChave.contains(normaliza(chave)))
        return 0;
    const int novo = count() + 1;
    const int posicao = int(m_nos[size_t(pai - 1)].filhos.size());
    m_nos.push_back(No{chave, std::move(ramo), pai, {}, posicao});
    m_nos[size_t(pai - 1)].filhos.push_back(novo);
    m_porChave.insert(normaliza(chave), novo);
    return novo;
}

int ArvoreRamos::no(const QString &chave) const { return m_porChave.value(normaliza(chave), 0); }

CRamo &ArvoreRamos::ramo(int no) const { return *de(no).ramo; }

int ArvoreRamos::primeiroFilho(int no) const
{
    const No &n = de(no);
    return n.filhos.empty() ? 0 : n.filhos.front();
}

int ArvoreRamos::proximoIrmao(int no) const
{
    const No &n = de(no);
    if (n.pai == 0)
        return 0;
    const std::vector<int> &irmaos = de(n.pai).filhos;
    const size_t seguinte = size_t(n.posicaoNoPai) + 1;
    return seguinte < irmaos.size() ? irmaos[seguinte] : 0;
}

int ArvoreRamos::numeroFilhos(int no) const { return int(de(no).filhos.size()); }

} // namespace wd::accounting
