! Calling zeot from Fortran through iso_c_binding: the phase split of an
! equimolar methane + water feed at 300 K and 1 atm (HTZEOT), and the bubble
! pressure of an equimolar methane + tetrafluoromethane liquid at 130 K
! (PLZEOT).
!
! bind(c) without the value attribute passes every argument by reference, as
! the exports expect. For zeot32.dll (32-bit Windows) the interfaces must also
! be stdcall: the !GCC$ lines below do that when the file is compiled with
! -DZEOT_STDCALL (it is preprocessed: .F90; gfortran's preprocessor does not
! define _WIN32 or __i386__ for its target); Intel Fortran takes
! !DEC$ ATTRIBUTES STDCALL :: htzeot instead.
module zeot
  use, intrinsic :: iso_c_binding, only: c_int32_t, c_double
  implicit none

  integer, parameter :: result_size = 80
  integer, parameter :: slot_pressure = 1, slot_vapour_fraction = 4
  integer, parameter :: slot_rho_liquid = 9, slot_rho_vapour = 10
  integer, parameter :: slot_h_mixture = 25, slot_x_first = 40, slot_y_first = 60

  interface
    ! HTZEOT(N, ids, z, P, T, res): P in Pa, rewritten to kPa by the call.
    function htzeot(n, ids, z, p, t, res) bind(c, name="HTZEOT") result(rc)
      import :: c_int32_t, c_double
#ifdef ZEOT_STDCALL
      !GCC$ ATTRIBUTES STDCALL :: htzeot
#endif
      integer(c_int32_t), intent(in) :: n
      real(c_double), intent(in) :: ids(*), z(*), t
      real(c_double), intent(inout) :: p
      real(c_double), intent(inout) :: res(*)
      integer(c_int32_t) :: rc
    end function htzeot

    ! PLZEOT(N, ids, z, T, L, res): L /= 0 asks for the bubble point; the
    ! pressure comes back in slot 1 (Pa).
    function plzeot(n, ids, z, t, l, res) bind(c, name="PLZEOT") result(rc)
      import :: c_int32_t, c_double
#ifdef ZEOT_STDCALL
      !GCC$ ATTRIBUTES STDCALL :: plzeot
#endif
      integer(c_int32_t), intent(in) :: n
      real(c_double), intent(in) :: ids(*), z(*), t, l
      real(c_double), intent(inout) :: res(*)
      integer(c_int32_t) :: rc
    end function plzeot
  end interface
end module zeot

program calling_from_fortran
  use, intrinsic :: iso_c_binding, only: c_int32_t, c_double
  use zeot
  implicit none

  integer(c_int32_t) :: n, rc
  real(c_double) :: methane_water(2), methane_cf4(2), z(2), p, t, t_bubble, liquid
  real(c_double) :: res(result_size)

  n = 2
  methane_water = [7.0_c_double, 45.0_c_double]   ! data-bank identifiers
  methane_cf4 = [7.0_c_double, 30.0_c_double]
  z = [0.5_c_double, 0.5_c_double]

  p = 101325.0_c_double
  t = 300.0_c_double
  rc = htzeot(n, methane_water, z, p, t, res)
  call check("HTZEOT", res)
  print '(a)', "HTZEOT methane + water, 300 K, 101325 Pa"
  print '(a, f12.3, a)', "  P argument after the call ", p, " kPa"
  print '(a, es12.5)', "  vapour fraction           ", res(slot_vapour_fraction)
  print '(a, es12.5)', "  liquid x(methane)         ", res(slot_x_first)
  print '(a, es12.5)', "  vapour y(water)           ", res(slot_y_first + 1)
  print '(a, es12.5, a)', "  liquid density            ", res(slot_rho_liquid), " kg/m3"
  print '(a, es12.5, a)', "  vapour density            ", res(slot_rho_vapour), " kg/m3"
  print '(a, es12.5, a)', "  mixture enthalpy          ", res(slot_h_mixture), " J/mol"

  t_bubble = 130.0_c_double
  liquid = 1.0_c_double
  rc = plzeot(n, methane_cf4, z, t_bubble, liquid, res)
  call check("PLZEOT", res)
  print '(a)', "PLZEOT methane + tetrafluoromethane, 130 K, bubble point"
  print '(a, es12.5, a)', "  bubble pressure           ", res(slot_pressure), " Pa"
  print '(a, es12.5)', "  first bubble y(methane)   ", res(slot_y_first)
  print '(a, es12.5, a)', "  liquid density            ", res(slot_rho_liquid), " kg/m3"

contains

  ! Slot 4 holds the vapour fraction (0..1), or an error code (>= 3).
  subroutine check(name, r)
    character(*), intent(in) :: name
    real(c_double), intent(in) :: r(:)
    if (r(slot_vapour_fraction) > 1.0_c_double) then
      print '(a, a, f6.0)', name, " failed with code ", r(slot_vapour_fraction)
      stop 1
    end if
  end subroutine check
end program calling_from_fortran
