#!/usr/bin/perl
# Pointer input through a wayvnc server: moves and buttons, in output pixels.
#   pointer.pl PORT ACTION...
# ACTION is "X,Y" (a move), "press=N" / "release=N" (button N: 1 left,
# 2 middle, 3 right) or "pause=MS". The connection stays open a moment after
# the last action, so the server reads everything before it sees us go.
use strict;
use warnings;
use Net::VNC;
use Time::HiRes qw(usleep);

my $port = shift @ARGV;
my $vnc = Net::VNC->new({ hostname => '127.0.0.1', port => $port });
$vnc->depth(24);
$vnc->login;

my ($x, $y, $mask) = (0, 0, 0);
for my $action (@ARGV) {
    if ($action =~ /^(\d+),(\d+)$/) {
        ($x, $y) = ($1, $2);
    } elsif ($action =~ /^press=([123])$/) {
        $mask |= 1 << ($1 - 1);
    } elsif ($action =~ /^release=([123])$/) {
        $mask &= ~(1 << ($1 - 1));
    } elsif ($action =~ /^pause=(\d+)$/) {
        usleep($1 * 1000);
        next;
    } else {
        die "pointer.pl: unknown action '$action'\n";
    }
    $vnc->send_pointer_event($mask, $x, $y);
}
usleep(50_000);
