# A Remote Access 2.x-compatible BBS on Linux: the command its door menu
# entry runs, in the node's directory, for a caller on a telnet socket the
# BBS hands over as descriptor 5. RA names the BBS's system directory (where
# CONFIG.RA is); RA_DRIVE_C maps the DOS drive C: its files name paths on.
# Make /srv/bbs/doors/tvvantor first (see README.Debian).
cd /srv/bbs/node1 &&
  RA=/srv/bbs/ra RA_DRIVE_C=/srv/bbs \
  exec /usr/bin/tvvantor --door-dir /srv/bbs/doors/tvvantor --socket 5
# A caller on the serial line DORINFO1.DEF names (COM1 is /dev/ttyS0):
#   exec /usr/bin/tvvantor --door-dir /srv/bbs/doors/tvvantor
