/* The floor of reading a workbook: zlib's raw inflate of the first worksheet and the shared
 * strings into a small buffer, found through the zip's central directory, nothing else.
 *
 *   piso_inflate LIBRO.xlsx     prints the inflated bytes
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static unsigned U16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
static unsigned long U32(const unsigned char* p) {
    return U16(p) | (unsigned long)U16(p + 2) << 16;
}

int main(int argc, char** argv) {
    FILE* f = argc == 2 ? fopen(argv[1], "rb") : NULL;
    if (f == NULL || fseek(f, 0, SEEK_END) != 0)
        return 2;
    long tamano = ftell(f);
    unsigned char* zip = (unsigned char*)malloc((size_t)tamano);
    if (zip == NULL || fseek(f, 0, SEEK_SET) != 0 ||
        fread(zip, 1, (size_t)tamano, f) != (size_t)tamano)
        return 2;
    long fin = tamano - 22; /* end of central directory, no comment */
    while (fin > 0 && U32(zip + fin) != 0x06054b50UL)
        --fin;
    unsigned long cd = U32(zip + fin + 16), total = 0;
    static unsigned char salida[1 << 16];
    for (unsigned n = U16(zip + fin + 10); n > 0; --n) {
        const unsigned char* e = zip + cd;
        unsigned nombre = U16(e + 28);
        cd += 46 + nombre + U16(e + 30) + U16(e + 32);
        if (!(nombre == 24 && memcmp(e + 46, "xl/worksheets/sheet1.xml", 24) == 0) &&
            !(nombre == 20 && memcmp(e + 46, "xl/sharedStrings.xml", 20) == 0))
            continue;
        const unsigned char* local = zip + U32(e + 42);
        z_stream z = {0};
        z.next_in = (unsigned char*)local + 30 + U16(local + 26) + U16(local + 28);
        z.avail_in = (uInt)U32(e + 20);
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return 1;
        int r;
        do {
            z.next_out = salida;
            z.avail_out = sizeof salida;
            r = inflate(&z, Z_NO_FLUSH);
            total += sizeof salida - z.avail_out;
        } while (r == Z_OK);
        inflateEnd(&z);
        if (r != Z_STREAM_END)
            return 1;
    }
    printf("%lu\n", total);
    free(zip);
    return 0;
}
