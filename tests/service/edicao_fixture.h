#pragma once

// The service tables' edit forms as a person uses them: the company with the
// program's tables, the server's clock fixed, the action log on, and a list
// form standing in for the real one that records what the edit form asks of it.

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "platform/forms/form_registry.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"
#include "support/company_session.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace wd::test {

// A list form that only records the refreshes asked of it.
class ListaFalsa : public forms::Form, public service::ListaTabela {
public:
    explicit ListaFalsa(const QString &nome) : Form(nome) {}
    void CarregarRegisto(QString &strNovoCodigo, QString &strAccao, QString &strSQL_Adicional) override
    {
        chamadas << QStringList{strNovoCodigo, strAccao, strSQL_Adicional};
    }
    QList<QStringList> chamadas;
};

class EdicaoTabelasTest : public CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        actualizaTabelasPrograma(gConnEmpresa());
        engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        registerMeteNoLogGeral(engine());
        service::instalaEdicoesTabelas();
        parametrosGerais().gContinuaAdicionar = false;
    }
    void TearDown() override
    {
        parametrosGerais().gContinuaAdicionar = false;
        forms::FormRegistry::instance().clear();
        CompanySessionTest::TearDown();
    }

    // The list form open under that name.
    ListaFalsa &abreLista(const QString &nome)
    {
        auto lista = std::make_unique<ListaFalsa>(nome);
        ListaFalsa &ref = *lista;
        forms::FormRegistry::instance().adopt(std::move(lista));
        ref.load();
        return ref;
    }

    // The edit form as the list's buttons open it; nullptr when it is not loaded.
    template <class F> F *abre(qint32 numRegisto, const QString &modo)
    {
        EXPECT_TRUE(service::abreFormularioEdicao(QString::fromLatin1(F::FormName), numRegisto, modo));
        F *form = dynamic_cast<F *>(forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)));
        if (form) {
            showActive(*form);
            settle();
        }
        return form;
    }
    template <class F> static F *carregado()
    {
        return dynamic_cast<F *>(forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)));
    }

    // Replaces a box's text as a person does: into it, select all, type, Tab out.
    static void escreve(QLineEdit *caixa, const QString &texto, bool sai = true)
    {
        focusOn(caixa);
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        typeText(caixa, texto);
        if (sai) {
            QTest::keyClick(caixa, Qt::Key_Tab);
            settle(3);
        }
    }
    static void clica(QPushButton *botao)
    {
        focusOn(botao);
        settle(3);
        QTest::mouseClick(botao, Qt::LeftButton);
        settle(3);
    }

    qint32 numRegisto(const QString &tabela, const QString &codigo)
    {
        return rows(QStringLiteral("select NumRegisto from %1 where Codigo='%2'").arg(tabela, codigo))
            .value(0)
            .value(0)
            .toInt();
    }
    QList<QStringList> logs()
    {
        return rows(QStringLiteral("select Modulo, Accao, Observa, Descricao, Utilizador from LogGeral order by 1"));
    }
    static QString titulo(int indice, const forms::ScriptedAnswerer &p) { return p.records().value(indice).title; }
};

} // namespace wd::test
