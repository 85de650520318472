/*
 * Sets up a document that passes the print gate, so that a test need change just one thing to
 * bring about a refusal. SetUp installs the real gate, puts recording doubles in place of the
 * signature and control value checks, and then writes the type, the parameters, the layout and the
 * invoice. A test may afterwards alter rows or the two answer flags, and ask the gate directly or
 * through a print. The doubles hold a pointer to the fixture, so TearDown gives the former
 * services back before the base is taken down.
 */
#pragma once

// The print gate's tests: the layout printer's company with the real gate in
// place, the invoice FAC 00000015/2024 of three lines, signed, classed and
// sound, its layout stamped, and doubles behind the signing's two checks.

#include "fiscal/signing/pode_imprimir_documento.h"
#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/gate/chave_geral.h"
#include "printing/layouts/layout_fixture.h"

#include <optional>

namespace wd::test {

class PortaImpressaoTest : public LayoutTest {
protected:
    // The arguments the signature's double was given.
    struct Assinatura {
        // The double fills this struct by position, so the order of the fields must stay that of
        // its braces. Two strings exchanged would still compile and put one value under the
        // other's name.
        QString hash, tipo, numero, data, dataSys, entidade;
        qint16 hashControl = 0;
        Currency total;
        // Variants, so that a NULL withholding stays apart from 0.
        Variant irs, versao;
    };

    void SetUp() override
    {
        LayoutTest::SetUp();
        printing::definePortaImpressao(&fiscal::PodeImprimirDocumento);
        m_assinatura = fiscal::defineValidarAssinaturaPorta(
            [this](ado::Connection &, const QString &hash, qint16 hashControl, const QString &tipo,
                   const QString &numero, const QString &data, QString &dataSys, Currency total,
                   const QString &entidade, const Variant &irs, const Variant &versao) {
                // dataSys comes by reference; the double copies it and leaves the caller's text as
                // it was.
                vistas.push_back({hash, tipo, numero, data, dataSys, entidade, hashControl, total, irs, versao});
                return assinaturaValida;
            });
        m_controlo = fiscal::defineValidarControloDocumentoPorta(
            [this](ado::Connection &, const QString &tipo, const QString &numero, const QString &ano, bool mensagem) {
                // The last figure is the message flag: "FAC 00000015 2024 1" is a call with
                // messages on.
                controlos << QStringLiteral("%1 %2 %3 %4").arg(tipo, numero, ano).arg(mensagem);
                return controloValido;
            });
        exec(QStringLiteral("update TabTipoMov set TipoMovClassifica='FT', ControloHash=1, DocTranspEnviaAT=0, "
                            "Saft_DocResumo=0 where Codigo='FAC'"));
        // The update below changes nothing in an empty table, so a row has to exist first.
        if (valor(QStringLiteral("select count(*) from ParamGeral")) == QLatin1String("0"))
            exec(QStringLiteral("insert into ParamGeral (AnoCalculo) values ('2020')"));
        exec(QStringLiteral("update ParamGeral set AnoCalculo='2020', Transp_DataIniReporte=NULL, "
                            "Transp_NaoPermiteImpSemCodigo=NULL"));
        layoutFactura(QStringLiteral("FA"));
        // Comes after the layout is written, as the stamp is over its fields: a field moved later
        // makes the gate refuse.
        EXPECT_TRUE(fiscal::ValidarLayoutImpressao(gConnEmpresa(), QStringLiteral("FA"), false));
        documento(3);
        // Needs the row that documento(3) has just made. There is no where clause, so every
        // invoice row present gets these values.
        exec(QStringLiteral("update MovCliente set Modulo='CL', TipoMovClassifica='FT', VersaoApp='000400000400', "
                            "Utilizador='01', Hash='HASH2', HashControl=1, TotalDoc=12.5, ValorIRS=0, "
                            "DataSys='2024-03-05 10:20:30', TabIva1='23', TaxIva1=23, Hash_Quelt='CTRL', "
                            "NotaCertificacao='A1B2-Processado por Programa Certificado', Estado=''"));
    }
    void TearDown() override
    {
        fiscal::defineValidarControloDocumentoPorta(std::move(m_controlo));
        fiscal::defineValidarAssinaturaPorta(std::move(m_assinatura));
        LayoutTest::TearDown();
    }

    // The gate asked directly, as the layout printer asks it.
    static bool pode(bool mensagens, const QString &ano = QStringLiteral("2024"),
                     const QString &numero = QStringLiteral("00000015"), const QString &tipo = QStringLiteral("FAC"))
    {
        return fiscal::PodeImprimirDocumento(mensagens, tipo, numero, ano, QStringLiteral("FA"));
    }

    // What a print leaves behind: history, tax summary and the counter.
    static QString rasto()
    {
        // Joined as history/tax/counter, for example "2/1/5", so that one comparison before and
        // after a print covers the three.
        return valor(QStringLiteral("select count(*) from MovHistPrintDoc")) + u'/'
               + valor(QStringLiteral("select count(*) from ImpDocImpostosMovProduto")) + u'/'
               + valor(QStringLiteral("select IsNull(Contador,'') from PDocumentos where Codigo='FA'"));
    }

    // The doubles read both flags at the moment of the call, so a test can change them after
    // SetUp.
    bool assinaturaValida = true;
    bool controloValido = true;
    // One entry for each call; an empty list means that the gate did not reach that check.
    std::vector<Assinatura> vistas;
    QStringList controlos;

private:
    // As a member it is built before SetUp and destroyed after TearDown, so the same key holds
    // while the layout is stamped and while the gate checks it.
    ChaveGeralDeTeste m_chave;
    fiscal::ServicoValidarAssinatura m_assinatura;
    fiscal::ServicoValidarControloDocumento m_controlo;
};

} // namespace wd::test
