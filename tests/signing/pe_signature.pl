#!/usr/bin/perl
# What signing did to a PE file, against the unsigned file it came from:
#   pe_signature.pl UNSIGNED SIGNED REMOVED
# SIGNED must be UNSIGNED with only the header fields that an Authenticode
# signature needs changed (the CheckSum, made right for the new file, and
# the certificate table's data directory entry) and the certificate table
# appended after zero padding to 8 bytes. REMOVED (SIGNED with its
# signature taken out again) must equal UNSIGNED outside those two fields.
# Prints the fields' values and the sizes; exits 1 on any other difference.
use strict;
use warnings;

sub slurp { my ($path) = @_; open(my $f, '<:raw', $path) or die "$path: $!\n"; local $/; return <$f>; }

my ($unsigned_path, $signed_path, $removed_path) = @ARGV;
die "usage: pe_signature.pl UNSIGNED SIGNED REMOVED\n" unless defined $removed_path;
my ($unsigned, $signed, $removed) = map { slurp($_) } $unsigned_path, $signed_path, $removed_path;

# Offsets of the two fields, from the unsigned file's headers.
my $pe = unpack('V', substr($unsigned, 0x3c, 4));
die "$unsigned_path: not a PE file\n" unless substr($unsigned, $pe, 4) eq "PE\0\0";
my $optional = $pe + 24;
my $magic = unpack('v', substr($unsigned, $optional, 2));
my $directories = $magic == 0x10b ? $optional + 96 : $magic == 0x20b ? $optional + 112
                : die "$unsigned_path: unknown optional header magic $magic\n";
my %fields = (CheckSum => [$optional + 64, 4], 'certificate table entry' => [$directories + 4 * 8, 8]);

sub field {  # DATA NAME -> the field's value, printable
  my ($data, $name) = @_;
  my ($at, $length) = @{$fields{$name}};
  return $length == 4 ? sprintf('%08x', unpack('V', substr($data, $at, 4)))
                      : sprintf('offset %d size %d', unpack('VV', substr($data, $at, 8)));
}
sub masked {  # DATA -> DATA with both fields zeroed
  my ($data) = @_;
  substr($data, $_->[0], $_->[1]) = "\0" x $_->[1] for values %fields;
  return $data;
}
sub checksum {  # the PE checksum of DATA: 16-bit sum with carries, without the field, plus the length
  my ($data) = @_;
  my $copy = $data . (length($data) % 2 ? "\0" : '');
  substr($copy, $fields{CheckSum}[0], 4) = "\0\0\0\0";
  my $sum = 0;
  $sum += $_ for unpack('v*', $copy);
  $sum = ($sum & 0xffff) + ($sum >> 16) while $sum > 0xffff;
  return $sum + length($data);
}
my $failed = 0;
sub fail { print "FAILED: $_[0]\n"; $failed = 1; }
sub differences {  # A B -> the first offsets where they differ
  my ($a, $b) = @_;
  my @at;
  for my $i (0 .. (length($a) < length($b) ? length($a) : length($b)) - 1) {
    next if substr($a, $i, 1) eq substr($b, $i, 1);
    push @at, sprintf('0x%x', $i);
    last if @at == 8;
  }
  return join(' ', @at);
}

my $size = length($unsigned);
my $name = $signed_path =~ s{.*/}{}r;
print "unsigned: $size bytes, CheckSum ", field($unsigned, 'CheckSum'), ', certificate table entry ',
      field($unsigned, 'certificate table entry'), "\n";
fail("the unsigned file already has a certificate table") if field($unsigned, 'certificate table entry') ne 'offset 0 size 0';

# The signed file.
my ($table, $table_size) = unpack('VV', substr($signed, $fields{'certificate table entry'}[0], 8));
my $padded = ($size + 7) & ~7;
print "signed: ", length($signed), " bytes = $size + ", $padded - $size, " padding + $table_size certificate table; ",
      "CheckSum ", field($signed, 'CheckSum'), ", certificate table entry ", field($signed, 'certificate table entry'), "\n";
fail("the header or the image outside those two fields changed at " . differences(masked($unsigned), masked(substr($signed, 0, $size))))
  if masked(substr($signed, 0, $size)) ne masked($unsigned);
fail("the certificate table is not at the end of the file after padding to 8 bytes")
  unless $table == $padded && $table + $table_size == length($signed);
fail("the padding before the certificate table is not zeros")
  unless substr($signed, $size, $padded - $size) eq "\0" x ($padded - $size);
my ($length, $revision, $type) = unpack('Vvv', substr($signed, $table, 8));
fail(sprintf('the certificate table holds no PKCS#7 signature (length %d, revision %04x, type %04x)', $length, $revision, $type))
  unless $length <= $table_size && $length > 8 && $revision == 0x0200 && $type == 0x0002;
fail(sprintf('the CheckSum is not the signed file\'s (%08x)', checksum($signed)))
  unless field($signed, 'CheckSum') eq sprintf('%08x', checksum($signed));

# The file with its signature removed.
print "signature removed: ", length($removed), " bytes, CheckSum ", field($removed, 'CheckSum'),
      ", certificate table entry ", field($removed, 'certificate table entry'), "\n";
fail("the file with its signature removed is " . length($removed) . " bytes, not $size") if length($removed) != $size;
fail("the file with its signature removed differs from the unsigned one at " . differences(masked($unsigned), masked($removed)))
  if masked($removed) ne masked($unsigned);
for my $field (sort keys %fields) {
  my ($u, $r) = (field($unsigned, $field), field($removed, $field));
  print "  $field: ", ($u eq $r ? "as unsigned" : "unsigned $u, removed $r (masked)"), "\n";
}
exit $failed;
