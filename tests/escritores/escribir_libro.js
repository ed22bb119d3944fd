#!/usr/bin/env node
// Writes a workbook for a test with SheetJS, and encrypts it with officecrypto-tool when asked:
//
//   node escribir_libro.js FORMAT OUTPUT [--clave PASSWORD [--cifrado agile|standard]] < book.json
//   node escribir_libro.js FORMAT OUTPUT --desde WORKBOOK
//   node escribir_libro.js --descifrar INPUT OUTPUT --clave PASSWORD
//
// --desde converts a workbook another writer made (its values and number formats) instead of
// reading the JSON.
// FORMAT is a SheetJS bookType (xlsx, xlsb, xlml, ods, fods, html, csv, txt, sylk, dif, biff2,
// biff3, biff4, biff5, biff8). book.json is either one sheet's rows or
// {"hojas": [{"nombre": "Manifiesto", "filas": [...]}, ...], "fecha1904": false,
// "compartidas": false} ("compartidas": texts in a table of shared strings, where the format has
// one, rather than in their cells).
// A row is an array of cells (or null for an empty row); a cell is null (none), a string, a
// number, a boolean, or an object:
//   {"n": 1234.5, "formato": "#,##0.00"}   a number shown with a number format
//   {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"}   a date (stored as its serial number)
//   {"error": "#N/A"}   an error value
//   {"formula": "A1+1", "n": 2}   a formula with its cached result
// --clave encrypts the .xlsx written with that password: agile encryption (Excel 2010 and later)
// unless --cifrado standard asks for Excel 2007's.
// --descifrar writes officecrypto-tool's decryption of an encrypted workbook (.xlsx or .xls).
"use strict";
const fs = require("fs");
const path = require("path");
const XLSX = require(path.join(__dirname, "node_modules", "xlsx"));

const errores = { "#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0f, "#REF!": 0x17,
                  "#NAME?": 0x1d, "#NUM!": 0x24, "#N/A": 0x2a };

function celda(v, fecha1904) {
    if (v === null || v === undefined) return null;
    if (typeof v === "string") return { t: "s", v };
    if (typeof v === "number") return { t: "n", v };
    if (typeof v === "boolean") return { t: "b", v };
    if ("error" in v) return { t: "e", v: errores[v.error], w: v.error };
    if ("fecha" in v) {
        const [a, m, d] = v.fecha.split("-").map(Number);
        const dias = (Date.UTC(a, m - 1, d) - Date.UTC(1899, 11, 30)) / 86400000;
        const serial = fecha1904 ? dias - 1462 : dias;
        return { t: "n", v: serial, z: v.formato || "dd/mm/yyyy" };
    }
    const c = { t: typeof v.n === "string" ? "s" : "n", v: v.n };
    if (v.formato) c.z = v.formato;
    if (v.formula) c.f = v.formula;
    return c;
}

function hoja(filas, fecha1904) {
    const ws = {};
    let maxC = 0;
    filas.forEach((fila, r) => {
        (fila || []).forEach((v, c) => {
            const x = celda(v, fecha1904);
            if (x === null) return;
            ws[XLSX.utils.encode_cell({ r, c })] = x;
            maxC = Math.max(maxC, c);
        });
    });
    ws["!ref"] = XLSX.utils.encode_range({ s: { r: 0, c: 0 },
                                           e: { r: Math.max(filas.length - 1, 0), c: maxC } });
    return ws;
}

async function descifrar(entrada, salida, opcion, clave) {
    if (!entrada || !salida || opcion !== "--clave" || clave === undefined) {
        console.error("uso: escribir_libro.js --descifrar ENTRADA SALIDA --clave CLAVE");
        process.exit(2);
    }
    const officeCrypto = require(path.join(__dirname, "node_modules", "officecrypto-tool"));
    const bytes = await officeCrypto.decrypt(fs.readFileSync(entrada), { password: clave });
    fs.writeFileSync(salida, bytes);
}

async function principal() {
    if (process.argv[2] === "--descifrar") return descifrar(...process.argv.slice(3));
    const [formato, salida, opcion, clave, opcionCifrado, cifrado] = process.argv.slice(2);
    if (!formato || !salida || (opcion && opcion !== "--clave" && opcion !== "--desde") ||
        (opcionCifrado && (opcion !== "--clave" || opcionCifrado !== "--cifrado" ||
                           !["agile", "standard"].includes(cifrado)))) {
        console.error("uso: escribir_libro.js FORMATO SALIDA [--clave CLAVE " +
                      "[--cifrado agile|standard]] < libro.json\n" +
                      "     escribir_libro.js FORMATO SALIDA --desde LIBRO");
        process.exit(2);
    }
    if (opcion === "--desde") {
        // Read as rows of cells rather than one object keyed by cell: the binary workbook's
        // writer looks up 1,024 columns of each row, which in a keyed sheet of 100,000 rows takes
        // hours. Every format writes the same bytes from either.
        const origen = XLSX.read(fs.readFileSync(clave), { type: "buffer", cellNF: true,
                                                           dense: true });
        fs.writeFileSync(salida, XLSX.write(origen, { type: "buffer", bookType: formato }));
        return;
    }
    const datos = JSON.parse(fs.readFileSync(0, "utf8"));
    const libro = Array.isArray(datos) ? { hojas: [{ nombre: "Manifiesto", filas: datos }] } : datos;
    const wb = XLSX.utils.book_new();
    if (libro.fecha1904) wb.Workbook = { WBProps: { date1904: true } };
    for (const h of libro.hojas) XLSX.utils.book_append_sheet(wb, hoja(h.filas, libro.fecha1904), h.nombre);
    let bytes = XLSX.write(wb, { type: "buffer", bookType: formato, cellDates: false,
                                 bookSST: !!libro.compartidas });
    if (opcion === "--clave") {
        const officeCrypto = require(path.join(__dirname, "node_modules", "officecrypto-tool"));
        const opciones = { password: clave };
        if (cifrado === "standard") opciones.type = "standard";
        bytes = await officeCrypto.encrypt(bytes, opciones);
    }
    fs.writeFileSync(salida, bytes);
}

principal().catch((e) => { console.error(e.stack || String(e)); process.exit(1); });
