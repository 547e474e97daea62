#!/usr/bin/perl
# What the tests read off swaymsg's JSON (on stdin), one line each:
#   sway-state.pl views    OUTPUT APP_ID FULLSCREEN_MODE WxH (logical pixels)
#   sway-state.pl outputs  NAME WxH X Y SCALE (the mode's pixels)
use strict;
use warnings;
use JSON::PP;

my $what = shift @ARGV;
my $json = decode_json(do { local $/; <STDIN> });

sub walk {
    my ($node, $output) = @_;
    $output = $node->{name} if $node->{type} eq 'output';
    if (($node->{type} eq 'con' || $node->{type} eq 'floating_con') && defined $node->{pid}) {
        printf "%s %s %d %dx%d\n", $output, $node->{app_id} // '-', $node->{fullscreen_mode} // 0,
            $node->{rect}{width}, $node->{rect}{height};
    }
    walk($_, $output) for @{ $node->{nodes} }, @{ $node->{floating_nodes} // [] };
}

if ($what eq 'views') {
    walk($json, '-');
} elsif ($what eq 'outputs') {
    for my $o (@$json) {
        printf "%s %dx%d %d %d %g\n", $o->{name}, $o->{current_mode}{width},
            $o->{current_mode}{height}, $o->{rect}{x}, $o->{rect}{y}, $o->{scale};
    }
} else {
    die "sway-state.pl: views or outputs\n";
}
