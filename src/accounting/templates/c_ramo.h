#pragma once

#include "platform/runtime/currency.h"

#include <QString>
#include <QtGlobal>

namespace wd::accounting {

// One branch of a reflection template: an account, the percentage of its
// parent's value that it takes and its current value. The properties store
// and return their value and do nothing else.
class CRamo {
public:
    qint16 NaoSomaPai() const { return m_naoSomaPai; }
    void setNaoSomaPai(qint16 v) { m_naoSomaPai = v; }
    Currency ValorAcerto() const { return m_valorAcerto; }
    void setValorAcerto(Currency v) { m_valorAcerto = v; }
    QString Afecta() const { return m_afecta; }
    void setAfecta(const QString &v) { m_afecta = v; }
    qint16 TipoAcerto() const { return m_tipoAcerto; }
    void setTipoAcerto(qint16 v) { m_tipoAcerto = v; }
    Currency PercReflex() const { return m_percReflex; }
    void setPercReflex(Currency v) { m_percReflex = v; }
    QString Conta() const { return m_conta; }
    void setConta(const QString &v) { m_conta = v; }
    QString PathRelative() const { return m_pathRelative; }
    void setPathRelative(const QString &v) { m_pathRelative = v; }
    Currency Valor() const { return m_valor; }
    void setValor(Currency v) { m_valor = v; }
    QString Path() const { return m_path; }
    void setPath(const QString &v) { m_path = v; }

private:
    QString m_path;
    Currency m_valor;
    QString m_pathRelative;
    QString m_conta;
    Currency m_percReflex;
    qint16 m_tipoAcerto = 0;
    QString m_afecta;
    Currency m_valorAcerto;
    qint16 m_naoSomaPai = 0;
};

} // namespace wd::accounting
