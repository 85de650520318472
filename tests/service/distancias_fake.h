#pragma once

// A directions service that counts and records its distance requests and
// answers from a table of pairs (either orientation); an unknown pair fails.
// Put in place for the life of the object, the previous one restored after.

#include "service/rental/aluguer.h"

#include <QHash>
#include <QPair>
#include <QStringList>

namespace distancias_test {

class DireccoesContadas {
public:
    DireccoesContadas()
    {
        m_anterior = wd::service::Aluguer::defineServicoDireccoes(
            {[this](const QString &o, const QString &d, qint32 &km) {
                 m_pedidos << o + QLatin1Char('-') + d;
                 const auto it = m_km.constFind(chave(o, d));
                 if (it == m_km.constEnd())
                     return false;
                 km = it.value();
                 return true;
             },
             {}});
    }
    ~DireccoesContadas() { wd::service::Aluguer::defineServicoDireccoes(std::move(m_anterior)); }
    DireccoesContadas(const DireccoesContadas &) = delete;
    DireccoesContadas &operator=(const DireccoesContadas &) = delete;

    void responde(const QString &a, const QString &b, qint32 km) { m_km.insert(chave(a, b), km); }
    const QStringList &pedidos() const { return m_pedidos; }
    void esquece() { m_pedidos.clear(); }

private:
    static QString chave(const QString &a, const QString &b)
    {
        return a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a;
    }
    wd::service::Aluguer::ServicoDireccoes m_anterior;
    QHash<QString, qint32> m_km;
    QStringList m_pedidos;
};

} // namespace distancias_test
