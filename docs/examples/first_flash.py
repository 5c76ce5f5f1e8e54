"""The first flash of docs/getting-started.md, in Python: an equimolar methane
+ ethane feed at 200 K and 2 MPa through the zeot package."""
import sys

import zeot

mix = zeot.Mixture({"methane": 0.5, "ethane": 0.5})
try:
    s = zeot.flash_tp(mix, 200.0, 2.0e6)  # T in K, P in Pa
except zeot.Error as e:
    sys.exit("flash failed: %s (code %d)" % (e.message, e.code))

print("methane 0.5 + ethane 0.5 at T = %g K, P = %g Pa" % (s.T, s.P))
print("  vapour fraction       %g mol/mol" % s.vapour_fraction)
print("  liquid methane        %g mol/mol" % s.liquid.composition[0])
print("  vapour methane        %g mol/mol" % s.vapour.composition[0])
print("  liquid density        %g kg/m3" % s.liquid.density)
print("  vapour density        %g kg/m3" % s.vapour.density)
print("  liquid molar volume   %g m3/mol" % s.liquid.molar_volume)
print("  mixture enthalpy      %g J/mol" % s.enthalpy)
