/*
 * Keeps rows of text cells addressed by field name, with one selected row, a tick per row and
 * running totals for chosen fields. Callers number rows from 1 and use 0 for the selected one;
 * posicao and indice turn a row and a field into storage positions, with -1 when there is no such
 * cell. The totals stay right because whatever adds a row or writes a cell also adjusts that row's
 * parcelas, which follow the order of m_somas.
 */
#include "loyalty/settlement/lista_campos.h"

#include <algorithm>
#include <utility>

namespace wd::loyalty {

ListaCampos::ListaCampos(QStringList campos) : m_campos(std::move(campos)) {}

int ListaCampos::indice(const QString &campo) const
{
    // The settlement names its fields as the list has them: matched as they
    // stand before any case is folded.
    for (qsizetype i = 0; i < m_campos.size(); ++i)
        if (m_campos.at(i) == campo)
            return int(i);
    // The folded names are built on the first miss only; from then on the two sizes agree and the
    // list is reused.
    if (m_chaves.size() != m_campos.size()) {
        m_chaves.clear();
        m_chaves.reserve(m_campos.size());
        for (const QString &c : m_campos)
            m_chaves.append(c.toUpper());
    }
    return int(m_chaves.indexOf(campo.trimmed().toUpper()));
}

int ListaCampos::somaDe(int campo) const
{
    for (qsizetype i = 0; i < m_somas.size(); ++i)
        if (m_somas.at(i).campo == campo)
            return int(i);
    return -1;
}

void ListaCampos::limpa()
{
    // The kept totals stay registered and only return to zero, so rows added later are summed
    // again without another somaCampo.
    m_linhas.clear();
    m_seleccionada = 0;
    for (Soma &s : m_somas)
        s.total = Currency();
}

int ListaCampos::adiciona()
{
    // The new row enters each total with the value of an unwritten cell, so define can later
    // subtract that part like any other.
    Linha l{QStringList(m_campos.size()), {}, true};
    l.parcelas.reserve(m_somas.size());
    for (Soma &s : m_somas) {
        l.parcelas.append(s.vazia);
        s.total += s.vazia;
    }
    m_linhas.append(std::move(l));
    m_seleccionada = count();
    return m_seleccionada;
}

int ListaCampos::posicao(int linha) const
{
    const int n = linha == 0 ? m_seleccionada : linha;
    // With three rows, 3 gives 2 and 4 gives -1; 0 with nothing selected also gives -1.
    return n >= 1 && n <= count() ? n - 1 : -1;
}

QString ListaCampos::valor(const QString &campo, int linha) const
{
    const int p = posicao(linha);
    const int c = p < 0 ? -1 : indice(campo);
    return c < 0 ? QString() : m_linhas[p].celulas.at(c);
}

Currency ListaCampos::Soma::valorDe(const QString &texto)
{
    // A null ultimoTexto means that nothing has been read yet. A null text is therefore remembered
    // as an empty one, which compares equal to it but is not null.
    if (ultimoTexto.isNull() || texto != ultimoTexto) {
        ultimoValor = valor(texto);
        ultimoTexto = texto.isNull() ? QStringLiteral("") : texto;
    }
    return ultimoValor;
}

void ListaCampos::define(const QString &campo, const QString &texto, int linha)
{
    const int p = posicao(linha);
    const int c = p < 0 ? -1 : indice(campo);
    if (c < 0)
        return;
    Linha &l = m_linhas[p];
    if (const int s = somaDe(c); s >= 0) {
        Soma &soma = m_somas[s];
        const Currency novo = soma.valorDe(texto);
        // The cell's old part leaves as the new one enters: a total of 10.00 whose cell goes from
        // 4.00 to 6.50 becomes 12.50.
        soma.total = soma.total - l.parcelas[s] + novo;
        l.parcelas[s] = novo;
    }
    l.celulas[c] = texto;
}

bool ListaCampos::marcada(int linha) const
{
    const int p = posicao(linha);
    return p >= 0 && m_linhas[p].marcada;
}

void ListaCampos::marca(bool marcada, int linha)
{
    if (const int p = posicao(linha); p >= 0)
        m_linhas[p].marcada = marcada;
}

void ListaCampos::selecciona(int linha)
{
    if (linha >= 1 && linha <= count())
        m_seleccionada = linha;
}

void ListaCampos::ordenaPorTexto(const QString &campo)
{
    const int c = indice(campo);
    const int antes = posicao(0);
    QList<int> ordem(count());
    for (int i = 0; i < count(); ++i)
        ordem[i] = i;
    // Only positions are sorted, because the comparison still reads the rows; they move once the
    // order is final.
    if (c >= 0)
        std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            return QString::compare(m_linhas[a].celulas.at(c), m_linhas[b].celulas.at(c), Qt::CaseInsensitive) < 0;
        });
    QList<Linha> ordenadas;
    ordenadas.reserve(count());
    for (int i : ordem)
        ordenadas.append(std::move(m_linhas[i]));
    m_linhas = std::move(ordenadas);
    // The selection follows its row: if the third row sorts first, the selected row becomes 1.
    m_seleccionada = antes < 0 ? 0 : int(ordem.indexOf(antes)) + 1;
}

void ListaCampos::somaCampo(const QString &campo, std::function<Currency(const QString &)> valor)
{
    const int c = indice(campo);
    if (c < 0)
        return;
    // Kept again: the old total makes way.
    if (const int antiga = somaDe(c); antiga >= 0) {
        m_somas.removeAt(antiga);
        // The same position goes from each row, or the remaining parts would no longer line up
        // with m_somas.
        for (Linha &l : m_linhas)
            l.parcelas.removeAt(antiga);
    }
    Soma s;
    s.campo = c;
    s.valor = std::move(valor);
    s.vazia = s.valor(QString());
    for (Linha &l : m_linhas) {
        l.parcelas.append(s.valor(l.celulas.at(c)));
        s.total += l.parcelas.last();
    }
    m_somas.append(std::move(s));
}

Currency ListaCampos::soma(const QString &campo) const
{
    const int s = somaDe(indice(campo));
    return s < 0 ? Currency() : m_somas.at(s).total;
}

} // namespace wd::loyalty
