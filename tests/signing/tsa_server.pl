#!/usr/bin/perl
# A timestamp server for tests: answers each RFC 3161 request POSTed to it
# over HTTP with `openssl ts -reply`, signed by the given TSA certificate.
#   tsa_server.pl PORT_FILE CONFIG TSA_CERT TSA_KEY CHAIN
# Listens on a free port of 127.0.0.1, writes the port to PORT_FILE, and
# serves until it is killed.
use strict;
use warnings;
use IO::Socket::INET;
use File::Temp qw(tempdir);

my ($port_file, $config, $cert, $key, $chain) = @ARGV;
die "usage: tsa_server.pl PORT_FILE CONFIG TSA_CERT TSA_KEY CHAIN\n" unless defined $chain;
my $server = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 5, ReuseAddr => 1)
  or die "tsa_server.pl: $!\n";
my $dir = tempdir(CLEANUP => 1);
open(my $p, '>', "$port_file.new") or die "$port_file: $!\n";
print $p $server->sockport, "\n";
close($p);
rename("$port_file.new", $port_file) or die "$port_file: $!\n";

while (my $client = $server->accept) {
  binmode $client;
  my ($head, $line) = ('', '');
  while (defined($line = <$client>)) { $head .= $line; last if $line =~ /^\r?\n$/; }
  my ($length) = $head =~ /^Content-Length:\s*(\d+)/mi;
  my $body = '';
  read($client, $body, $length // 0);
  open(my $q, '>:raw', "$dir/query") or die; print $q $body; close($q);
  unlink "$dir/reply";
  system('openssl', 'ts', '-reply', '-config', $config, '-queryfile', "$dir/query", '-signer', $cert,
         '-inkey', $key, '-chain', $chain, '-out', "$dir/reply") == 0 && -s "$dir/reply"
    or do { print $client "HTTP/1.0 500 Failed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"; close($client); next; };
  open(my $r, '<:raw', "$dir/reply") or die; local $/; my $reply = <$r>; close($r);
  print $client "HTTP/1.0 200 OK\r\nContent-Type: application/timestamp-reply\r\nContent-Length: "
              . length($reply) . "\r\nConnection: close\r\n\r\n" . $reply;
  close($client);
}
