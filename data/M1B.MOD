Minitel utilise comme modem : numerotation par impulsions.
*Delai
300
*Initialise
%DCX
!D
!V
*Compose
!C
!A
*Connecte
%CNX
*Deconnecte
%DCX
*Identification
$01Cu;$04
