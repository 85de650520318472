#include "accounting/entries/lancamentos_refletidos.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/list_view.h"

namespace wd::accounting {

namespace totais_niveis_cpp {

constexpr Nivel kNiveis[] = {Nivel::Geral, Nivel::Analitica, Nivel::Orcamental};

Coluna marcaDoNivel(Nivel n)
{
    switch (n) {
    case Nivel::Analitica: return Coluna::AcertoA;
    case Nivel::Orcamental: return Coluna::AcertoO;
    default: return Coluna::AcertoG;
    }
}

} // namespace totais_niveis_cpp

using namespace totais_niveis_cpp;

TotaisNiveis LancamentosRefletidos::somaNiveis() const
{
    TotaisNiveis t;
    for (long row = 1; row <= linhas(); ++row) {
        if (!m_lista.isChecked(int(row)))
            continue;
        const size_t n = size_t(nivelDaConta(texto(Coluna::Conta, row)));
        const QString lado = texto(Coluna::Afecta, row);
        if (lado == QLatin1String("D"))
            t.debito[n] += numero(Coluna::Valor, row);
        else if (lado == QLatin1String("C"))
            t.credito[n] += numero(Coluna::Valor, row);
    }
    return t;
}

const TotaisNiveis &LancamentosRefletidos::totais() const
{
    if (m_textosFeitos)
        return m_totais;
    m_textosFeitos = true;
    TotaisNiveis &t = m_totais;
    const int d = parametrosGerais().gDecimaisReflexao.valores;
    for (Nivel n : kNiveis) {
        const size_t i = size_t(n);
        t.textos[i * 3] = gEDiv().FDNum(t.debito[i], d, 0, 0, {}, {});
        t.textos[i * 3 + 1] = gEDiv().FDNum(t.credito[i], d, 0, 0, {}, {});
        t.textos[i * 3 + 2] = gEDiv().FDNum(t.saldo(n), d, 0, 0, {}, {});
    }
    return m_totais;
}

void LancamentosRefletidos::mostraTotais()
{
    // Totals asked for again with nothing changed (the writer after the
    // building) take the sums already made.
    if (!m_somasEmDia || !linhasTodasPublicadas()) {
        m_totais = somaNiveis();
        m_somasEmDia = linhasTodasPublicadas();
    }
    m_textosFeitos = false;
    if (m_mostrador)
        m_mostrador(totais());
}

long LancamentosRefletidos::linhaMarcada(Nivel n) const
{
    for (long row = 1; row <= linhas(); ++row) {
        if (!m_lista.isChecked(int(row)) || nivelDaConta(texto(Coluna::Conta, row)) != n
            || numero(marcaDoNivel(n), row) != Currency::fromInt(1))
            continue;
        // A marked row on neither side would not move the balance: the next
        // one is taken, so that the balancing ends.
        const QString lado = texto(Coluna::Afecta, row);
        if (lado == QLatin1String("D") || lado == QLatin1String("C"))
            return row;
    }
    return 0;
}

void LancamentosRefletidos::CalculaTotaisNiveis()
{
    // A level once settled stays so (its rows do not change again), so each
    // is settled at most once and the totals are taken again after each.
    std::array<bool, 3> saldado{};
    for (;;) {
        mostraTotais();
        bool moveu = false;
        for (Nivel n : kNiveis) {
            const Currency saldo = m_totais.saldo(n);
            if (saldo == Currency() || saldado[size_t(n)])
                continue;
            const long row = linhaMarcada(n);
            if (row == 0)
                continue;
            const Currency valor = numero(Coluna::Valor, row);
            const bool credito = texto(Coluna::Afecta, row) == QLatin1String("C");
            escreve(Coluna::Valor, credito ? valor + saldo : valor - saldo, row);
            saldado[size_t(n)] = true;
            moveu = true;
            break;
        }
        if (!moveu)
            return;
    }
}

bool LancamentosRefletidos::pertenceAoRamo(const QString &pathRamo, long row) const
{
    // Below the branch: its path, then "\" or the end (a sibling "\6211\10"
    // of "\6211\1" is not below it).
    const QString path = texto(Coluna::Path, row);
    if (!path.startsWith(pathRamo, Qt::CaseInsensitive))
        return false;
    return path.size() == pathRamo.size() || path.at(pathRamo.size()) == u'\\';
}

void LancamentosRefletidos::RecalculaAcertos()
{
    const long n = linhas();
    for (long i = 1; i <= n; ++i) {
        if (numero(Coluna::Acerto1, i) != Currency::fromInt(2))
            continue;
        const QString pathRamo = texto(Coluna::Path, i);
        const Currency valorRamo = numero(Coluna::Valor, i);
        long j = i + 1;
        for (; j <= n && pertenceAoRamo(pathRamo, j); ++j)
            if (numero(Coluna::Acerto1, j) == Currency::fromInt(1))
                escreve(Coluna::Valor,
                        arredondaValorReflexao(percentagemReflexao(valorRamo, numero(Coluna::PercReflex, j))), j);
        // A walk that reaches the end of the list ends the scan.
        if (j > n)
            break;
    }
    CalculaTotaisNiveis();
}

} // namespace wd::accounting
