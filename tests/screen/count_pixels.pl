#!/usr/bin/perl
# Counts the pixels of a binary PPM (P6, 8 bits) on standard input that are
#   lit       not black
#   red_band  lit and halfway to pure red: red >= 127, green and blue <= 127
#   thin      lit with both horizontal or both vertical neighbours black,
#             that is, on a line one pixel wide
# and prints the count.   count_pixels.pl lit|red_band|thin < image.ppm
use strict;
use warnings;

my $what = shift // die "usage: count_pixels.pl lit|red_band|thin < image.ppm\n";
binmode STDIN;
local $/;
my $data = <STDIN>;
$data =~ s/\AP6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s//
  or die "count_pixels.pl: not a binary PPM\n";
my ($w, $h, $max) = ($1, $2, $3);
die "count_pixels.pl: 8-bit PPM expected\n" unless $max == 255;
my @v = unpack('C*', $data);
die "count_pixels.pl: short image\n" unless @v >= 3 * $w * $h;

# Per pixel: the sum of its components (0 for black).
my @sum = map { $v[3 * $_] + $v[3 * $_ + 1] + $v[3 * $_ + 2] } 0 .. $w * $h - 1;
my $count = 0;
if ($what eq 'lit') {
  $count = grep { $_ > 0 } @sum;
} elsif ($what eq 'red_band') {
  for my $i (0 .. $w * $h - 1) {
    $count++ if $sum[$i] > 0 && $v[3 * $i] >= 127 && $v[3 * $i + 1] <= 127 && $v[3 * $i + 2] <= 127;
  }
} elsif ($what eq 'thin') {
  # Outside the image counts as black, as ImageMagick's edge pixels did.
  my $black = sub { my ($x, $y) = @_; return $x < 0 || $y < 0 || $x >= $w || $y >= $h || $sum[$y * $w + $x] == 0 };
  for my $y (0 .. $h - 1) {
    for my $x (0 .. $w - 1) {
      next unless $sum[$y * $w + $x] > 0;
      $count++ if ($black->($x - 1, $y) && $black->($x + 1, $y)) || ($black->($x, $y - 1) && $black->($x, $y + 1));
    }
  }
} else {
  die "count_pixels.pl: unknown count $what\n";
}
print "$count\n";
