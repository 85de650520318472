#!/usr/bin/env python3
"""Writes the golden requests of the web-service tests.

The ciphers are computed here, independently of the program: AES-128-ECB
with PKCS#7 under the fixed session key, Base64. The Nonce (RSA with random
padding) cannot be fixed: the files hold NONCE in its place and the test
deciphers the real one with the openssl command.
"""
import base64
import os
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KS = bytes(range(16))
CRIADO = "2026-12-17T09:30:15.250Z"


def aes(texto):
    p = padding.PKCS7(128).padder()
    dados = p.update(texto.encode("utf-8")) + p.finalize()
    c = Cipher(algorithms.AES(KS), modes.ECB()).encryptor()
    return base64.b64encode(c.update(dados) + c.finalize()).decode("ascii")


def envelope(utilizador, password, corpo):
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Header>'
            '<wss:Security xmlns:wss="http://schemas.xmlsoap.org/ws/2002/12/secext"><wss:UsernameToken>'
            f'<wss:Username>{utilizador}</wss:Username><wss:Password>{aes(password)}</wss:Password>'
            f'<wss:Nonce>NONCE</wss:Nonce><wss:Created>{aes(CRIADO)}</wss:Created>'
            '</wss:UsernameToken></wss:Security></S:Header><S:Body>' + corpo + '</S:Body></S:Envelope>')


def e(nome, valor):
    return f"<{nome}>{valor}</{nome}>"


def linha_fatura(lado, base, tipo, regiao, taxa, motivo=""):
    return ("<Line>" + e(lado, base) + "<ns2:Tax>" + e("ns2:TaxType", tipo) + e("ns2:TaxCountryRegion", regiao)
            + e("ns2:TaxPercentage", taxa) + "</ns2:Tax>" + (e("ns2:TaxExemptionReason", motivo) if motivo else "")
            + "</Line>")


def fatura(numero, data, classe, cliente, linhas, iva, liquido, total):
    return ('<ns2:RegisterInvoiceElem xmlns:ns2="http://servicos.portaldasfinancas.gov.pt/faturas/">'
            + e("TaxRegistrationNumber", "500000000") + e("ns2:InvoiceNo", numero) + e("ns2:InvoiceDate", data)
            + e("ns2:InvoiceType", classe) + e("ns2:InvoiceStatus", "N") + e("CustomerTaxID", cliente)
            + "".join(linhas) + "<DocumentTotals>" + e("ns2:TaxPayable", iva) + e("ns2:NetTotal", liquido)
            + e("ns2:GrossTotal", total) + "</DocumentTotals></ns2:RegisterInvoiceElem>")


def morada(nome, detalhe, cidade, postal, pais):
    return (f"<{nome}>" + e("Addressdetail", detalhe) + e("City", cidade) + e("PostalCode", postal)
            + e("Country", pais) + f"</{nome}>")


def linha_guia(descricao, quantidade, unidade, preco, referencia=""):
    ref = ("<OrderReferences>" + e("OriginatingON", referencia) + "</OrderReferences>") if referencia else ""
    return ("<Line>" + ref + e("ProductDescription", descricao) + e("Quantity", quantidade)
            + e("UnitOfMeasure", unidade) + e("UnitPrice", preco) + "</Line>")


def guia(numero, data, codigo, estado, classe, lado, entidade, nome, fim, inicio, matricula, linhas):
    c = lado == "C"
    return ('<ns2:envioDocumentoTransporteRequestElem '
            'xmlns:ns2="https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/">'
            + e("TaxRegistrationNumber", "500000000") + e("CompanyName", "Oficina Sá &amp; Filhos, Lda")
            + morada("CompanyAddress", "Rua da Demonstração, 100", "Porto", "4000-001", "PT")
            + e("DocumentNumber", numero) + (e("ATDocCodeID", codigo) if codigo else "")
            + e("MovementStatus", estado) + e("MovementDate", data) + e("MovementType", classe)
            + e("CustomerTaxID" if c else "SupplierTaxID", entidade)
            + morada("CustomerAddress" if c else "SupplierAddress", "Av. Central &lt;Bloco B&gt;", "Braga", "4700-100", "PT")
            + e("CustomerName" if c else "SupplierName", nome)
            + morada("AddressTo", "Av. Central &lt;Bloco B&gt;", "Braga", "4700-100", "PT")
            + morada("AddressFrom", "Armazém Norte", "Maia", "4470-200", "PT")
            + (e("MovementEndTime", fim) if fim else "") + e("MovementStartTime", inicio)
            + (e("VehicleID", matricula) if matricula else "") + "".join(linhas)
            + "</ns2:envioDocumentoTransporteRequestElem>")


pasta = os.path.dirname(os.path.abspath(__file__))
ficheiros = {
    "fatura_ft.xml": envelope("500000000/3", "Senha&Portal1", fatura(
        "FT 2026/12", "2026-12-17", "FT", "123456789",
        [linha_fatura("ns2:CreditAmount", "100.00", "IVA", "PT", "23.00"),
         linha_fatura("ns2:CreditAmount", "50.50", "IVA", "PT", "0.00", "M07")],
        "23.00", "150.50", "173.50")),
    "fatura_nc.xml": envelope("500000000/3", "Senha&Portal1", fatura(
        "NC 2026/3", "2026-12-17", "NC", "999999990",
        [linha_fatura("ns2:DebitAmount", "40.00", "IVA", "PT-MA", "22.00")],
        "8.80", "40.00", "48.80")),
    "guia_cliente.xml": envelope("500000000/7", "Transp€2026", guia(
        "GT 2026/45", "2026-12-17", "", "N", "GT", "C", "123456789", "Cliente Exemplo",
        "2026-12-18T18:30:00", "2026-12-17T10:15:00", "12-AB-34",
        [linha_guia("Parafuso M8", "12.5", "UN", "0.1234"), linha_guia("Óleo 5W30", "2", "LT", "9.9")])),
    "guia_fornecedor.xml": envelope("500000000/7", "Transp€2026", guia(
        "GD 2026/9", "2026-12-16", "", "N", "GD", "F", "509999999", "Fornecedor Exemplo",
        "", "2026-12-16T08:00:00", "",
        [linha_guia("Devolução de peças", "3", "UN", "15", "EC 2026/5")])),
    "guia_anulada.xml": envelope("500000000/7", "Transp€2026", guia(
        "GT 2026/44", "2026-12-15", "ABC123XYZ", "A", "GT", "C", "123456789", "Cliente Exemplo",
        "", "2026-12-15T09:00:00", "12-AB-34",
        [linha_guia("Parafuso M8", "1", "UN", "0.5")])),
}
for nome, texto in ficheiros.items():
    with open(os.path.join(pasta, nome), "w", encoding="utf-8", newline="") as f:
        f.write(texto)
