/*
 * Declares the table listings on top of the shared print frame. One intermediate class answers the
 * frame's hooks for all five forms, and a small definition passed to its constructor tells it
 * which table to read, which column holds the code and which row layout to print. The concrete
 * forms add a form name, a caption and a public constructor.
 */
#pragma once

#include "service/listings/frm_listagem_servico.h"

class QRadioButton;

namespace wd::service {

// The listings of the service tables: one line per row in code or
// description order, under the frame's header with the table's headings.
class FrmImpTabela : public FrmListagemServico {
    Q_OBJECT
public:
    // What a row prints.
    enum class Linha { CodigoDescricao, Tecnicos, Polos, Contratos };
    // What a concrete listing hands to the protected constructor. linha has a default, so a plain
    // code and description table needs to give just its table and its code column.
    struct Definicao {
        QString tabela;         // mstrTabela
        QString colunaCodigo;   // the order by code and the count
        Linha linha = Linha::CodigoDescricao;
    };

    QString consulta() override;

    QRadioButton *ordemCodigo() const { return optOrderCodigo; }
    QRadioButton *ordemDescricao() const { return optOrderDescricao; }
    const QString &tabela() const { return mstrTabela; }

protected:
    // Protected, so a listing is created through one of the derived forms, which supply the three
    // arguments.
    FrmImpTabela(const char *formName, const QString &caption, Definicao definicao);

    void onLoad() override;
    long contaRegistos() override;
    int ImprimeCabecalhoPagina() override;
    void imprimeLinha(ado::Recordset &rs, int &y) override;

private:
    // Held by value, so the definition outlives the constructor argument it came from.
    Definicao m_def;
    QString mstrTabela;
    // Both buttons start null, and the accessors return them unchecked.
    QRadioButton *optOrderCodigo = nullptr;
    QRadioButton *optOrderDescricao = nullptr;
};

class FrmImpTabOcorrencias : public FrmImpTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpTabOcorrencias";
    static inline const QString Caption = QStringLiteral("Listagem da Tabela de Ocorrências");
    FrmImpTabOcorrencias();
};

class FrmImpTabIntervencoes : public FrmImpTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpTabIntervencoes";
    static inline const QString Caption = QStringLiteral("Listagem da Tabela de Intervenções");
    FrmImpTabIntervencoes();
};

class FrmImpTabTecnicos : public FrmImpTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpTabTecnicos";
    static inline const QString Caption = QStringLiteral("Listagem da Tabela de Técnicos");
    FrmImpTabTecnicos();
};

class FrmImpTabPolos : public FrmImpTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpTabPolos";
    static inline const QString Caption = QStringLiteral("Listagem da Tabela de Pólos");
    FrmImpTabPolos();
};

class FrmImpTabContratos : public FrmImpTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpTabContratos";
    static inline const QString Caption = QStringLiteral("Listagem da Tabela de Contratos");
    FrmImpTabContratos();
};

} // namespace wd::service
