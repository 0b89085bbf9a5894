#!/usr/bin/env bash
# Writes a small generated BIN image with a few field records, for trying the
# window out and for the README's screenshot. Usage: make-sample-image.sh FILE
# The bytes are the same on every run.
set -euo pipefail
out=${1:?usage: make-sample-image.sh FILE}
perl -e '
    my $size = 65536;
    my $seed = 12345;
    my @b;
    for (1 .. $size) {                       # steady filler that looks like a dump
        $seed = ($seed * 1103515245 + 12345) & 0x7fffffff;
        push @b, ($seed >> 16) & 0xff;
    }
    # Records never come from the filler by chance: clear every marker byte.
    $_ = ($_ == 0x40 ? 0x41 : $_) for @b;
    sub plant {
        my ($at, $id, @data) = @_;
        my $w = ($id * 4) & 0xffff;
        my @rec = ($w & 0xff, $w >> 8, 0x40, @data - 1, @data);
        @b[$at .. $at + $#rec] = @rec;
    }
    plant(0x0100, 0, 0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43); # IMEI 312345678901234
    plant(0x0200, 1, 0x01);
    plant(0x0240, 31, 0x10, 0x20, 0x30, 0x40);
    plant(0x1234, 251, 0x0A, 0x1B, 0x2C);
    plant(0x2000, 231, map { $_ } 0 .. 31);
    plant(0x3000, 16383, 0xFF, 0xEE);
    binmode STDOUT;
    print pack("C*", @b);
' > "$out"
