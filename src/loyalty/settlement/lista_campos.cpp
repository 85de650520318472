#include "loyalty/settlement/lista_campos.h"

#include <algorithm>
#include <utility>

namespace wd::loyalty {

ListaCampos::ListaCampos(QStringList campos) : m_campos(std::move(campos))
{
    for (const QString &c : std::as_const(m_campos))
        m_chaves.append(c.toUpper());
}

void ListaCampos::limpa()
{
    m_linhas.clear();
    m_seleccionada = 0;
    for (Soma &s : m_somas)
        s.total = Currency();
}

int ListaCampos::adiciona()
{
    m_linhas.append(Linha{{}, true});
    for (Soma &s : m_somas)
        s.total += s.valor(QString());
    m_seleccionada = count();
    return m_seleccionada;
}

int ListaCampos::posicao(int linha) const
{
    const int n = linha == 0 ? m_seleccionada : linha;
    return n >= 1 && n <= count() ? n - 1 : -1;
}

QString ListaCampos::valor(const QString &campo, int linha) const
{
    const int p = posicao(linha);
    return p < 0 ? QString() : m_linhas[p].celulas.value(campo.trimmed().toUpper());
}

void ListaCampos::define(const QString &campo, const QString &texto, int linha)
{
    const int p = posicao(linha);
    const QString chave = campo.trimmed().toUpper();
    if (p < 0 || !m_chaves.contains(chave))
        return;
    QString &celula = m_linhas[p].celulas[chave];
    if (const auto s = m_somas.find(chave); s != m_somas.end())
        s->total = s->total - s->valor(celula) + s->valor(texto);
    celula = texto;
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
    const QString chave = campo.trimmed().toUpper();
    const int antes = posicao(0);
    QList<int> ordem(count());
    for (int i = 0; i < count(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return QString::compare(m_linhas[a].celulas.value(chave), m_linhas[b].celulas.value(chave),
                                Qt::CaseInsensitive)
               < 0;
    });
    QList<Linha> ordenadas;
    ordenadas.reserve(count());
    for (int i : ordem)
        ordenadas.append(m_linhas[i]);
    m_linhas = std::move(ordenadas);
    m_seleccionada = antes < 0 ? 0 : int(ordem.indexOf(antes)) + 1;
}

void ListaCampos::somaCampo(const QString &campo, std::function<Currency(const QString &)> valor)
{
    const QString chave = campo.trimmed().toUpper();
    if (!m_chaves.contains(chave))
        return;
    Soma s{std::move(valor), Currency()};
    for (const Linha &l : std::as_const(m_linhas))
        s.total += s.valor(l.celulas.value(chave));
    m_somas.insert(chave, std::move(s));
}

Currency ListaCampos::soma(const QString &campo) const
{
    const auto s = m_somas.constFind(campo.trimmed().toUpper());
    return s == m_somas.constEnd() ? Currency() : s->total;
}

} // namespace wd::loyalty
