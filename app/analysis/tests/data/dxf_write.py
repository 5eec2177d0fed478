# Writes a small drawing with ezdxf and prints what ezdxf reads back: a line "HEADER" with
# $INSUNITS, $DIMALTF, EXTMIN x y and EXTMAX x y, then the entities, one line each: kind, colour index (0 when the entity has none of its own), then the defining values
# (LINE: start x y, end x y; CIRCLE: centre x y, radius; ARC: centre x y, radius, start and end
# angles). With "crlf" the file is written again with CR LF line ends.
#   dxf_write.py PATH [crlf]
import sys

import ezdxf

path = sys.argv[1]
doc = ezdxf.new('R2000')
doc.header['$INSUNITS'] = 4
doc.header['$DIMALTF'] = 2.5
doc.header['$EXTMIN'] = (-5.0, -2.0, 0.0)
doc.header['$EXTMAX'] = (40.0, 30.0, 0.0)
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={'color': 1})
msp.add_line((1.5, 2.25, 3), (4, 5, 6))
msp.add_circle((3, 4), 2.5, dxfattribs={'color': 5})
msp.add_arc((10, 10), 5, 0, 90, dxfattribs={'color': 3})
msp.add_text('LINE', dxfattribs={'layer': 'LINE'})
msp.add_lwpolyline([(0, 0), (5, 5), (9, 1)])
msp.add_arc((-1.25, 7.5), 0.75, 270, 45)
doc.saveas(path)
if len(sys.argv) > 2 and sys.argv[2] == 'crlf':
    data = open(path, 'rb').read().replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')
    open(path, 'wb').write(data)

back = ezdxf.readfile(path)
extmin, extmax = back.header['$EXTMIN'], back.header['$EXTMAX']
print('HEADER', back.header['$INSUNITS'], repr(float(back.header['$DIMALTF'])),
      ' '.join(repr(float(v)) for v in (extmin[0], extmin[1], extmax[0], extmax[1])))
for e in back.modelspace():
    kind = e.dxftype()
    colour = e.dxf.color if e.dxf.hasattr('color') else 0
    if kind == 'LINE':
        values = [e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y]
    elif kind == 'CIRCLE':
        values = [e.dxf.center.x, e.dxf.center.y, e.dxf.radius]
    elif kind == 'ARC':
        values = [e.dxf.center.x, e.dxf.center.y, e.dxf.radius, e.dxf.start_angle,
                  e.dxf.end_angle]
    else:
        continue
    print(kind, colour, ' '.join(repr(float(v)) for v in values))
